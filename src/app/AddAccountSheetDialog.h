// The add-account sheet: name, kind, balance on a day and, for a card, whether
// that balance is owed. Adding writes the account and its starting balance in
// one change of the store.
#pragma once

#include "Sheet.h"
#include "ui/AddAccountSheet.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zentavo {

class AmountField;

class AddAccountSheetDialog : public Sheet {
    Q_OBJECT
public:
    // `sized` false leaves the size to the layout (the compact accounts list).
    AddAccountSheetDialog(Bridge& bridge, QWidget* parent, bool sized = true);

    // Window-modal, deleted when closed.
    static AddAccountSheetDialog* present(Bridge& bridge, QWidget* parent, bool sized = true);

private:
    void refresh();
    void add();

    AddAccountSheet sheet_;
    QFormLayout* fields_;
    QLineEdit* name_;
    QComboBox* kind_;
    QLabel* balanceLabel_;
    AmountField* balance_;
    QCheckBox* owed_;
    QLabel* footnote_;
    QDateEdit* date_;
    QPushButton* addButton_;
};

} // namespace zentavo
