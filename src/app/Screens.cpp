/*
 * Builds a new screen widget for each sidebar selection; `parent`, when given, owns it. The whole
 * register and a single account share RegisterViewWidget and differ only in the account passed:
 * std::nullopt for all transactions, section.accountID for one.
 */
#include "Screens.h"

#include "Bridge.h"
#include "budget/BudgetScreenWidget.h"
#include "transactions/RegisterViewWidget.h"
#include "reports/ReportsScreenWidget.h"
#include "scheduled/ScheduledScreenWidget.h"
#include "settings/RulesViewWidget.h"
#include "settings/SettingsScreenWidget.h"

namespace zentavo {

QWidget* makeScreen(Bridge& bridge, const SidebarItem& section, QWidget* parent)
{
    switch (section.kind) {
    case SidebarItem::Kind::budget:
        return new BudgetScreenWidget(bridge, parent);
    case SidebarItem::Kind::allTransactions:
        return new RegisterViewWidget(bridge, std::nullopt, parent);
    case SidebarItem::Kind::account:
        return new RegisterViewWidget(bridge, section.accountID, parent);
    case SidebarItem::Kind::reports:
        return new ReportsScreenWidget(bridge, parent);
    case SidebarItem::Kind::scheduled:
        return new ScheduledScreenWidget(bridge, parent);
    case SidebarItem::Kind::settings:
        return new SettingsScreenWidget(bridge, parent);
    }
    // Reached only for a kind value outside the listed cases; the caller gets nullptr.
    return nullptr;
}

// The bridge is not used by the rules screen.
QWidget* makeRulesScreen(Bridge&, QWidget* parent) { return new RulesViewWidget(parent); }

} // namespace zentavo
