// The register screen: title and toolbar ("Add transaction", the filter menu,
// the account menu), the search field, the summary card, the list of lines and
// its footnote. Lays out and forwards to RegisterView, which holds the state.
#pragma once

#include "app/TextStop.h"
#include "ui/transactions/RegisterView.h"

#include <QFrame>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace zentavo {

class AmountText;
class ElidedLabel;
class Bridge;
class RegisterModel;

// The card at the top: net worth, or the account's kind, balances and, for a
// card, what is ready to pay it. A stop of the keyboard, named by its balance
// and described by its other figures.
class SummaryCard : public TextStop {
    Q_OBJECT
public:
    explicit SummaryCard(QWidget* parent = nullptr);
    void show(const RegisterHeader& header, const CurrencyFormat& format);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* netWorthRow_;
    AmountText* netWorth_;
    QWidget* accountRows_;
    QLabel* kindIcon_;
    QLabel* kind_;
    QLabel* closed_;
    AmountText* balance_;
    AmountText* cleared_;
    AmountText* uncleared_;
    QLabel* lastReconciled_;
    QWidget* readyRow_;
    AmountText* ready_;
    QLabel* debt_;
};

class RegisterViewWidget : public QWidget {
    Q_OBJECT
public:
    RegisterViewWidget(Bridge& bridge, std::optional<Uuid> accountID, QWidget* parent = nullptr);

    RegisterView& view() { return view_; }
    QListView* list() const { return list_; }
    RegisterModel* model() const { return model_; }
    QLineEdit* searchField() const { return search_; }
    QMenu* filterMenu() const { return filterMenu_; }
    QMenu* accountMenu() const { return accountMenu_; }
    QToolButton* accountButton() const { return accountButton_; }
    // The context menu of a listed line, as it would open.
    QMenu* lineMenu(const QModelIndex& index);
    // The open rename alert and delete confirmation, if any.
    QInputDialog* renameAlert() const { return renameAlert_; }
    QMessageBox* deleteDialog() const { return deleteDialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After a change of the store: the logic again, then everything drawn from it.
    void refresh();
    void redraw();
    // Runs a change of a filter as one reset of the list.
    void changeFilter(const std::function<void()>& work);
    void showList();
    void fillFilterMenu();
    void fillAccountMenu();
    void reconcile();
    void import();
    // Shows what a sheet or the account menu did, told to screen readers as it
    // appears; nothing when it did nothing.
    void showOutcome(const std::string& outcome);
    // While a search is typed, tells how many lines match when that changed
    // from `before` (what the count said before the key).
    void tellMatches(const QString& before);
    void rename();
    void confirmDelete();
    void closeAlertsWhenLocked();

    Bridge& bridge_;
    RegisterView view_;
    ElidedLabel* title_;
    QLineEdit* search_;
    QLabel* matches_;
    QToolButton* filterButton_;
    QMenu* filterMenu_;
    QToolButton* accountButton_;
    QMenu* accountMenu_;
    SummaryCard* card_;
    QListView* list_;
    RegisterModel* model_;
    QLabel* empty_;
    QLabel* footnote_;
    QLabel* note_;
    QPointer<QInputDialog> renameAlert_;
    QPointer<QMessageBox> deleteDialog_;
};

} // namespace zentavo
