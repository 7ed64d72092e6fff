/*
 * Drives the running window to each named scene of the screenshot tool. Each scene function gets a
 * Stage and the text after the colon of its request. It reaches its screen through sidebar
 * selection, button presses or UIState requests, lets the event loop settle, and mostly returns
 * false after a stderr message when the budget lacks what it needs. scenes() holds the table in
 * usage-text order. findScene matches a request against that table by the part before the colon
 * and by whether a colon is present.
 */
#include "Scenes.h"

#include "app/NavigationStack.h"
#include "app/RootView.h"
#include "app/SplitRoot.h"
#include "app/TextStyles.h"
#include "app/budget/BudgetListModel.h"
#include "app/budget/BudgetScreenWidget.h"
#include "app/budget/CategorySheetDialog.h"
#include "app/reports/ReportsScreenWidget.h"
#include "app/settings/CurrencyPickerWidget.h"
#include "app/settings/SettingsScreenWidget.h"
#include "app/transactions/ImportViewDialog.h"
#include "app/transactions/ReconcileSheetDialog.h"
#include "app/transactions/TransactionEditorDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <QAbstractItemView>
#include <QTreeView>

#include <QTreeView>

#include <cstdio>

namespace zentavo::screenshot {

namespace {

bool account(const Stage& stage, const QString& name)
{
    // Any account with exactly that name, open or closed; with two accounts of one name, the first
    // in the budget's list wins.
    const std::optional<Uuid> id = stage.account(name);
    if (!id) {
        std::fprintf(stderr, "No account named \"%s\" in this budget.\n", qPrintable(name));
        return false;
    }
    // select always returns true, so the scene succeeds whenever the name resolves.
    return stage.select(SidebarItem::account(*id));
}

bool addAccount(const Stage& stage, const QString&)
{
    // The budget screen goes under the add-account sheet first; the request's text is ignored and
    // the scene never fails.
    stage.select(SidebarItem::budget());
    stage.window().root()->splitRoot()->addAccount();
    return true;
}

// The register of that account with one of its sheets over it.
template <class SheetDialog> bool accountSheet(const Stage& stage, const QString& name)
{
    // Selecting the account first puts its register under the sheet.
    if (!account(stage, name))
        return false;
    // The name is looked up a second time; account() above returned true only after it resolved.
    const Account* shown = stage.store().budget().account(stage.account(name));
    SheetDialog::present(stage.bridge(), &stage.window(), *shown);
    return true;
}

bool categorySheet(const Stage& stage, const QString& name)
{
    stage.select(SidebarItem::budget());
    // The first category whose name equals NAME exactly gets the sheet; later categories of the
    // same name are never reached.
    for (const BudgetCategory& category : stage.store().budget().categories)
        if (qtext(category.name) == name) {
            (new CategorySheetDialog(stage.bridge(), category.id, &stage.window()))->present();
            return true;
        }
    std::fprintf(stderr, "No category named \"%s\" in this budget.\n", qPrintable(name));
    return false;
}

// A page of the settings screen.
bool report(const Stage& stage, const QString& name)
{
    // NAME is parsed by ReportsScreen::reportFromRaw; an unknown name returns false before the
    // reports section is selected, since the condition stops at the first test.
    const auto chosen = ReportsScreen::reportFromRaw(name.toStdString());
    if (!chosen || !stage.select(SidebarItem::reports()))
        return false;
    // The cast is null when the split root's current screen is not the reports widget, and the
    // scene then fails.
    auto* screen = qobject_cast<ReportsScreenWidget*>(stage.window().root()->splitRoot()->screen());
    if (!screen)
        return false;
    screen->chooseReport(*chosen);
    return true;
}

// Opens one settings page through a member-function pointer, such as
// &SettingsScreenWidget::openCurrency, after the settings section is shown; false only when the
// shown screen is not the settings widget.
bool settingsPage(const Stage& stage, void (SettingsScreenWidget::*open)())
{
    stage.select(SidebarItem::settings());
    auto* settings = qobject_cast<SettingsScreenWidget*>(stage.window().root()->splitRoot()->screen());
    if (!settings)
        return false;
    (settings->*open)();
    return true;
}

// The budget screen with the category named NAME selected, as a click on its row leaves it.
bool budgetRow(const Stage& stage, const QString& name)
{
    stage.select(SidebarItem::budget());
    stage.settle();
    auto* screen = qobject_cast<BudgetScreenWidget*>(stage.window().root()->splitRoot()->screen());
    // The identifier joins a prefix and the name: "Rent" looks up "category-Rent" in the screen's
    // model; a missing screen gives an invalid index and the same message.
    const QModelIndex row = screen ? screen->model()->identifierIndex(QStringLiteral("category-") + name) : QModelIndex();
    if (!row.isValid()) {
        std::fprintf(stderr, "No category named \"%s\" on the budget screen.\n", qPrintable(name));
        return false;
    }
    // Current index, scrolling and focus together leave the row as a mouse click does.
    screen->list()->setCurrentIndex(row);
    screen->list()->scrollTo(row);
    screen->list()->setFocus();
    return true;
}

// A register with its first line selected.
bool registerRow(const Stage& stage, const QString&)
{
    stage.select(SidebarItem::allTransactions());
    stage.settle();
    QWidget* screen = stage.window().root()->splitRoot()->screen();
    // The list is found by its object name among the screen's children; a missing list and an
    // empty model give the same message.
    auto* list = screen ? screen->findChild<QAbstractItemView*>(QStringLiteral("registerList")) : nullptr;
    if (!list || list->model()->rowCount() == 0) {
        std::fprintf(stderr, "This budget has no transactions.\n");
        return false;
    }
    // Row 0, column 0 becomes current; the scene table calls that line the newest.
    list->setCurrentIndex(list->model()->index(0, 0));
    list->setFocus();
    return true;
}

// The currency page with the budget's own currency chosen in the list.
bool currencyChosen(const Stage& stage, const QString&)
{
    // After this succeeds the cast on the next line is not null, since settingsPage checked the
    // same screen.
    if (!settingsPage(stage, &SettingsScreenWidget::openCurrency))
        return false;
    auto* settings = qobject_cast<SettingsScreenWidget*>(stage.window().root()->splitRoot()->screen());
    // The currency picker is the top of the settings' page stack; when it is not, page is null,
    // the loop below does not run and the scene fails with the message after it.
    auto* page = qobject_cast<CurrencyPickerWidget*>(settings->pages()->top());
    // Rows compare by their code against the budget's currency, converted with qtext.
    const QString code = qtext(stage.store().budget().currency);
    for (int row = 0; page && row < page->model()->rowCount(); ++row)
        if (page->model()->code(page->model()->index(row, 0)) == code) {
            // Focus comes before the current index is set, and the row is then scrolled to the
            // middle of the list.
            page->list()->setFocus();
            page->list()->setCurrentIndex(page->model()->index(row, 0));
            page->list()->scrollTo(page->list()->currentIndex(), QAbstractItemView::PositionAtCenter);
            return true;
        }
    std::fprintf(stderr, "The budget's currency is not in the list.\n");
    return false;
}

bool editTransaction(const Stage& stage, const QString&)
{
    // The last transaction in the budget's stored order is opened through UIState, not by a click,
    // so no button needs to be visible.
    const auto& lines = stage.store().budget().transactions;
    if (lines.empty()) {
        std::fprintf(stderr, "This budget has no transactions.\n");
        return false;
    }
    stage.ui().setEditor(EditorRequest::edit(lines.back()));
    return true;
}

// The editor of a new transaction once it is open.
TransactionEditorDialog* newTransaction(const Stage& stage)
{
    // Presses the button or action named newTransaction and, once the loop has settled, returns
    // the first visible editor dialog among the top-level widgets; null with a message otherwise.
    if (!stage.press(QStringLiteral("newTransaction")))
        return nullptr;
    stage.settle();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<TransactionEditorDialog*>(widget); editor && editor->isVisible())
            return editor;
    std::fprintf(stderr, "The transaction editor did not open.\n");
    return nullptr;
}

void key(QWidget* widget, Qt::Key key)
{
    // Sends a press and then a release, synchronously and without modifiers, as one keystroke.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

bool payeeSuggestions(const Stage& stage, const QString&)
{
    TransactionEditorDialog* editor = newTransaction(stage);
    if (!editor)
        return false;
    auto* payee = editor->findChild<QLineEdit*>(QStringLiteral("payeeField"));
    // Focus arrives as by Tab, and the loop settles before Down is sent.
    payee->setFocus(Qt::TabFocusReason);
    stage.settle();
    key(payee, Qt::Key_Down);
    stage.settle();
    // When Down has moved the focus away from the field, one Right goes to that widget; when focus
    // stayed on the field, nothing more is sent and the scene still succeeds.
    if (QWidget* suggestion = QApplication::focusWidget(); suggestion && suggestion != payee)
        key(suggestion, Qt::Key_Right);
    return true;
}

bool newSplit(const Stage& stage, const QString&)
{
    TransactionEditorDialog* editor = newTransaction(stage);
    if (!editor)
        return false;
    auto* amount = editor->findChild<QLineEdit*>(QStringLiteral("amountField"));
    // setText alone does not emit textEdited, which Qt keeps for user edits, so the signal is
    // emitted by hand for the editor to see the amount; the same holds for activated after
    // setCurrentIndex below.
    amount->setText(QStringLiteral("100"));
    emit amount->textEdited(amount->text());
    auto* repeat = editor->findChild<QComboBox*>(QStringLiteral("repeatPicker"));
    repeat->setCurrentIndex(4);
    emit repeat->activated(4);
    stage.settle();
    // The second button of the type picker, when there is one, is clicked; value(1) gives null
    // with fewer than two buttons.
    if (QAbstractButton* split = editor->findChild<QWidget*>(QStringLiteral("typePicker"))
                                     ->findChildren<QAbstractButton*>()
                                     .value(1))
        split->click();
    stage.settle();
    // The first split part gets 60 of the 100, only if a splitAmount field appeared after the
    // click.
    if (auto* part = editor->findChild<QLineEdit*>(QStringLiteral("splitAmount"))) {
        part->setText(QStringLiteral("60"));
        emit part->textEdited(part->text());
    }
    stage.settle();
    // Down to the repeat, which a split keeps.
    auto* form = editor->findChild<QScrollArea*>(QStringLiteral("editorForm"));
    form->verticalScrollBar()->setValue(form->verticalScrollBar()->maximum());
    return true;
}

} // namespace

// Add a scene with one line here: its name, what it shows, and the function
// that drives the window there (a lambda or a function above).
const std::vector<Scene>& scenes()
{
    // Built once, on the first call; its order is both the usage text's order and findScene's
    // search order. A name with a colon, such as "account:NAME", marks a scene that takes an
    // argument.
    static const std::vector<Scene> table{
        {"budget", "the budget screen (the default)",
         [](const Stage& stage, const QString&) { return stage.select(SidebarItem::budget()); }},
        {"allTransactions", "the register of all accounts",
         [](const Stage& stage, const QString&) { return stage.select(SidebarItem::allTransactions()); }},
        {"account:NAME", "the register of the account named NAME", &account},
        {"budgetRow:NAME", "the budget screen with the category named NAME selected", &budgetRow},
        {"registerRow", "the register of all accounts with its newest line selected", &registerRow},
        {"reports", "the reports screen",
         [](const Stage& stage, const QString&) { return stage.select(SidebarItem::reports()); }},
        {"report:NAME", "the reports screen showing the report named NAME (\"Net worth\", \"Age of money\")", &report},
        {"scheduled", "the scheduled transactions",
         [](const Stage& stage, const QString&) { return stage.select(SidebarItem::scheduled()); }},
        {"settings", "the settings screen",
         [](const Stage& stage, const QString&) { return stage.select(SidebarItem::settings()); }},
        {"addAccount", "the add-account sheet over the budget screen", &addAccount},
        {"newTransaction", "the transaction editor for a new transaction (File > New Transaction)",
         [](const Stage& stage, const QString&) { return stage.press(QStringLiteral("newTransaction")); }},
        {"editTransaction", "the transaction editor for the budget's last line", &editTransaction},
        {"payeeSuggestions", "the editor of a new transaction with the keyboard on its second payee suggestion",
         &payeeSuggestions},
        {"newSplit", "the editor of a new split of 100, 60 in its first part, its monthly repeat kept (scrolled down)",
         &newSplit},
        {"newSchedule", "the transaction editor for a new schedule",
         [](const Stage& stage, const QString&) {
             stage.select(SidebarItem::scheduled());
             stage.ui().setEditor(EditorRequest::addSchedule());
             return true;
         }},
        {"categorySheet:NAME", "the sheet of the category named NAME over the budget screen", &categorySheet},
        {"categoriesEditor", "the groups-and-categories editor over the budget screen",
         [](const Stage& stage, const QString&) {
             stage.select(SidebarItem::budget());
             return stage.press(QStringLiteral("editCategories"));
         }},
        {"reconcile:NAME", "the reconcile sheet over the register of the account named NAME",
         &accountSheet<ReconcileSheetDialog>},
        {"import:NAME", "the statement import sheet over the register of the account named NAME",
         &accountSheet<ImportViewDialog>},
        {"currency", "the settings' currency page",
         [](const Stage& stage, const QString&) { return settingsPage(stage, &SettingsScreenWidget::openCurrency); }},
        {"currencyChosen", "the settings' currency page with the budget's currency selected", &currencyChosen},
        {"backups", "the settings' automatic backups page",
         [](const Stage& stage, const QString&) { return settingsPage(stage, &SettingsScreenWidget::openBackups); }},
        {"rules", "how the money works (Help > How the money works)",
         [](const Stage& stage, const QString&) { return settingsPage(stage, &SettingsScreenWidget::openRules); }},
    };
    return table;
}

const Scene* findScene(const QString& request, QString* argument)
{
    const qsizetype colon = request.indexOf(u':');
    const QString key = colon < 0 ? request : request.left(colon);
    for (const Scene& scene : scenes()) {
        const QString name = QString::fromLatin1(scene.name);
        const bool takesArgument = name.contains(u':');
        // A scene matches when its name up to the colon equals the key and both or neither carry a
        // colon: "account:Visa" has key "account", matches "account:NAME" and passes "Visa"; a
        // bare "account" matches nothing, nor does "budget:x".
        if (name.section(u':', 0, 0) != key || takesArgument != (colon >= 0))
            continue;
        *argument = colon < 0 ? QString() : request.mid(colon + 1);
        return &scene;
    }
    // No scene matched; *argument is left as it was.
    return nullptr;
}

} // namespace zentavo::screenshot
