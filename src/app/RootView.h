// The content of the one window: the split view under the lock cover, the
// transaction editor's sheet driven by the navigation state, and the alert
// that shows the store's problem text.
#pragma once

#include "transactions/TransactionEditorDialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace zentavo {

class Bridge;
class LockCover;
class SplitRoot;

class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(Bridge& bridge, QWidget* parent = nullptr);

    SplitRoot* splitRoot() const { return split_; }
    LockCover* cover() const { return cover_; }
    TransactionEditorDialog* editor() const { return editor_; }
    QMessageBox* alert() const { return alert_; }

private:
    void syncEditor();
    void syncProblem();

    Bridge& bridge_;
    SplitRoot* split_;
    LockCover* cover_;
    QPointer<TransactionEditorDialog> editor_;
    QPointer<QMessageBox> alert_;
};

} // namespace zentavo
