#include "Scenes.h"

#include "app/RootView.h"
#include "app/SplitRoot.h"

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
