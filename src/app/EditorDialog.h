// The sheet that holds the transaction editor for one request.
#pragma once

#include "Sheet.h"
#include "ui/Navigation.h"

namespace zentavo {

class EditorDialog : public Sheet {
    Q_OBJECT
public:
    EditorDialog(Bridge& bridge, EditorRequest request, QWidget* parent);
    const Uuid& requestID() const { return request_.id; }

private:
    EditorRequest request_;
};

} // namespace zentavo
