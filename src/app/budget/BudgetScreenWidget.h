// The budget screen: its toolbar row ("Add transaction" and the options menu)
// over the month's list, and the sheets it presents: a category's sheet, the
// groups-and-categories editor and the add-account sheet. It lays out, binds
// and forwards; what it shows and does comes from BudgetScreen.
#pragma once

#include "ui/budget/BudgetScreen.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QTreeView;
class QToolButton;

namespace zentavo {

class Bridge;
class BudgetListModel;
class MonthSwitcherWidget;
class ToAssignCardWidget;
class WarningRowWidget;

class BudgetScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit BudgetScreenWidget(Bridge& bridge, QWidget* parent = nullptr);

    BudgetScreen& screen() { return screen_; }
    QTreeView* list() const { return list_; }
    BudgetListModel* model() const { return model_; }
    // Draws the screen again from the store; runs after every store change.
    void redraw();

    // The width the list gives an amount column now.
    int amountColumnWidth(int column) const;

private:
    void fitAmountColumns();
    void markCurrentCard();
    void placeTopRows();
    void openCategory(const QModelIndex& index);
    void presentSheets();
    void addTransaction();
    void addAccount();
    void editCategories();
    void assignTargets();

    Bridge& bridge_;
    BudgetScreen screen_;
    BudgetListModel* model_;
    QTreeView* list_;
    QToolButton* add_;
    QToolButton* menu_;
    QAction* showHidden_;
    QPointer<MonthSwitcherWidget> switcher_;
    QPointer<ToAssignCardWidget> card_;
    QPointer<WarningRowWidget> warning_;
    QPointer<QWidget> categorySheet_;
    QPointer<QWidget> editor_;
    QPointer<QWidget> addAccountSheet_;
};

} // namespace zentavo
