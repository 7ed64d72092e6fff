// The sheet that holds the transaction editor for one request.
#pragma once

#include "ui/Navigation.h"

#include <QDialog>

namespace zentavo {

class Bridge;

class EditorDialog : public QDialog {
    Q_OBJECT
public:
    EditorDialog(Bridge& bridge, EditorRequest request, QWidget* parent);
    const Uuid& requestID() const { return request_.id; }

private:
    EditorRequest request_;
};

} // namespace zentavo
