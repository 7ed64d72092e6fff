// The reconcile sheet: the account's cleared balance, the statement's balance
// as typed, and the difference with the button that finishes.
#pragma once

#include "app/Sheet.h"
#include "ui/transactions/ReconcileSheet.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace zentavo {

class AmountField;
class AmountText;

class ReconcileSheetDialog : public Sheet {
    Q_OBJECT
public:
    ReconcileSheetDialog(Bridge& bridge, QWidget* parent, const Account& account);

    // Window-modal, deleted when closed.
    static ReconcileSheetDialog* present(Bridge& bridge, QWidget* parent, const Account& account);

    ReconcileSheet& sheet() { return sheet_; }

private:
    void refresh();
    void finish(bool adjust);

    ReconcileSheet sheet_;
    AmountText* cleared_;
    AmountField* statement_;
    QCheckBox* owed_;
    QWidget* result_;
    AmountText* difference_;
    QLabel* look_;
    QPushButton* adjust_;
    QLabel* match_;
    QPushButton* finish_;
    QLabel* problem_;
};

} // namespace zentavo
