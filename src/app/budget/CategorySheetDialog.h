// The category sheet: the category's figures, assigning and moving money, its
// target and the month's lines, for the month the budget screen shows. It lays
// out, binds and forwards; CategorySheet holds the states and does the work.
#pragma once

#include "app/Sheet.h"
#include "ui/budget/CategorySheet.h"

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace zentavo {

class AmountField;
class AmountText;
class AvailablePill;
class CategoryLinesModel;
class ProgressLine;
class TextStop;

class CategorySheetDialog : public Sheet {
    Q_OBJECT
public:
    CategorySheetDialog(Bridge& bridge, Uuid category, QWidget* parent);

    CategorySheet& sheet() { return sheet_; }
    CategoryLinesModel* linesModel() const { return linesModel_; }
    // Draws the sheet again from the store; runs after every store change.
    void redraw();

private:
    QWidget* buildForm();
    QWidget* buildDeleted();
    void redrawTarget();
    void redrawLines();
    void openLine(const QModelIndex& index);

    CategorySheet sheet_;
    QStackedWidget* pages_;
    QLabel* title_;
    // The figures, a stop of the keyboard read as one.
    TextStop* figures_;
    AvailablePill* available_;
    AmountText* carry_;
    QLabel* assignedLabel_;
    AmountText* assigned_;
    AmountText* activity_;
    QLabel* cashOverspent_;
    QLabel* creditOverspent_;
    QWidget* cardBlock_;
    AmountText* cardBalance_;
    QLabel* cardWarning_;
    QLabel* cardFootnote_;
    AmountField* assignField_;
    QPushButton* meetTarget_;
    QPushButton* cover_;
    QLabel* toAssignNow_;
    QComboBox* direction_;
    QComboBox* other_;
    AmountField* moveField_;
    QPushButton* move_;
    QLabel* moveNote_;
    QWidget* targetSection_;
    QComboBox* targetKind_;
    QLabel* targetFieldLabel_;
    AmountField* targetField_;
    QLabel* targetMonthLabel_;
    QComboBox* targetMonth_;
    QPushButton* saveTarget_;
    ProgressLine* progress_;
    QLabel* statusLine_;
    QLabel* linesHeader_;
    QLabel* noneYet_;
    QListView* lines_;
    CategoryLinesModel* linesModel_;
};

} // namespace zentavo
