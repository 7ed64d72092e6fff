#include "Scenes.h"

#include "app/PhoneTabs.h"
#include "app/RootView.h"
#include "app/SplitRoot.h"
#include "app/budget/CategorySheetDialog.h"
#include "app/settings/CurrencyWidget.h"
#include "app/settings/SettingsWidget.h"
#include "app/transactions/ImportDialog.h"
#include "app/transactions/ReconcileSheetDialog.h"

#include <QTreeView>

#include <cstdio>

namespace zentavo::screenshot {

namespace {

bool account(const Stage& stage, const QString& name)
{
    const std::optional<Uuid> id = stage.account(name);
    if (!id) {
        std::fprintf(stderr, "No account named \"%s\" in this budget.\n", qPrintable(name));
        return false;
    }
    return stage.select(SidebarItem::account(*id));
}

bool addAccount(const Stage& stage, const QString&)
{
    stage.select(SidebarItem::budget());
    stage.window().root()->splitRoot()->addAccount();
    return true;
}

// The register of that account with one of its sheets over it.
template <class SheetDialog> bool accountSheet(const Stage& stage, const QString& name)
{
    if (!account(stage, name))
        return false;
    const Account* shown = stage.store().budget().account(stage.account(name));
    SheetDialog::present(stage.bridge(), &stage.window(), *shown);
    return true;
}

bool categorySheet(const Stage& stage, const QString& name)
{
    stage.select(SidebarItem::budget());
    for (const BudgetCategory& category : stage.store().budget().categories)
        if (QString::fromStdString(category.name) == name) {
            (new CategorySheetDialog(stage.bridge(), category.id, &stage.window()))->present();
            return true;
        }
    std::fprintf(stderr, "No category named \"%s\" in this budget.\n", qPrintable(name));
    return false;
}

// A page of the settings screen.
bool settingsPage(const Stage& stage, void (SettingsWidget::*open)())
{
    stage.select(SidebarItem::settings());
    auto* settings = qobject_cast<SettingsWidget*>(stage.window().root()->splitRoot()->screen());
    if (!settings)
        return false;
    (settings->*open)();
    return true;
}

// The currency page with the budget's own currency chosen in the list.
bool currencyChosen(const Stage& stage, const QString&)
{
    if (!settingsPage(stage, &SettingsWidget::openCurrency))
        return false;
    auto* settings = qobject_cast<SettingsWidget*>(stage.window().root()->splitRoot()->screen());
    auto* page = qobject_cast<CurrencyWidget*>(settings->pages()->top());
    const QString code = QString::fromStdString(stage.store().budget().currency);
    for (int row = 0; page && row < page->model()->rowCount(); ++row)
        if (page->model()->code(page->model()->index(row, 0)) == code) {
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
    const auto& lines = stage.store().budget().transactions;
    if (lines.empty()) {
        std::fprintf(stderr, "This budget has no transactions.\n");
        return false;
    }
    stage.ui().setEditor(EditorRequest::edit(lines.back()));
    return true;
}

} // namespace

// Add a scene with one line here: its name, what it shows, and the function
// that drives the window there (a lambda or a function above).
const std::vector<Scene>& scenes()
{
    static const std::vector<Scene> table{
        {"budget", "the budget screen (the default)",
         [](const Stage& stage, const QString&) { return stage.select(SidebarItem::budget()); }},
        {"allTransactions", "the register of all accounts",
         [](const Stage& stage, const QString&) { return stage.select(SidebarItem::allTransactions()); }},
        {"account:NAME", "the register of the account named NAME", &account},
        {"reports", "the reports screen",
         [](const Stage& stage, const QString&) { return stage.select(SidebarItem::reports()); }},
        {"scheduled", "the scheduled transactions",
         [](const Stage& stage, const QString&) { return stage.select(SidebarItem::scheduled()); }},
        {"settings", "the settings screen",
         [](const Stage& stage, const QString&) { return stage.select(SidebarItem::settings()); }},
        {"addAccount", "the add-account sheet over the budget screen", &addAccount},
        {"newTransaction", "the transaction editor for a new transaction (File > New Transaction)",
         [](const Stage& stage, const QString&) { return stage.press(QStringLiteral("newTransaction")); }},
        {"editTransaction", "the transaction editor for the budget's last line", &editTransaction},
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
         &accountSheet<ImportDialog>},
        {"currency", "the settings' currency page",
         [](const Stage& stage, const QString&) { return settingsPage(stage, &SettingsWidget::openCurrency); }},
        {"currencyChosen", "the settings' currency page with the budget's currency selected", &currencyChosen},
        {"backups", "the settings' automatic backups page",
         [](const Stage& stage, const QString&) { return settingsPage(stage, &SettingsWidget::openBackups); }},
        {"rules", "how the money works (Help > How the money works)",
         [](const Stage& stage, const QString&) { return settingsPage(stage, &SettingsWidget::openRules); }},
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
        if (name.section(u':', 0, 0) != key || takesArgument != (colon >= 0))
            continue;
        *argument = colon < 0 ? QString() : request.mid(colon + 1);
        return &scene;
    }
    return nullptr;
}

} // namespace zentavo::screenshot
