// The add-account sheet: name, kind, balance on a day and, for a card, whether
// that balance is owed. Adding writes the account and its starting balance in
// one change of the store.
#pragma once

#include "ui/AddAccountSheet.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zentavo {

class AmountField;
class Bridge;

class AddAccountDialog : public QDialog {
    Q_OBJECT
public:
    AddAccountDialog(Bridge& bridge, QWidget* parent);

    // Window-modal, of the given size, deleted when closed. `sized` false
    // leaves the size to the layout (the compact accounts list).
    static AddAccountDialog* present(Bridge& bridge, QWidget* parent, bool sized = true);

private:
    void refresh();
    void add();

    Bridge& bridge_;
    AddAccountSheet sheet_;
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
