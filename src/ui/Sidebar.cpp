/*
 * Builds the sidebar's rows. The fixed rows live in function-local statics made once, and the
 * account rows are computed from the budget on each call to AccountRows::of, then grouped by kind
 * for the compact list.
 */
#include "Sidebar.h"

namespace zentavo {

const std::vector<SidebarRow>& sidebarTopRows()
{
    static const std::vector<SidebarRow> rows{
        {"Budget", "envelope.open.fill", SidebarItem::budget()},
        {"Reports", "chart.bar.xaxis", SidebarItem::reports()},
        {"Scheduled", "calendar.badge.clock", SidebarItem::scheduled()},
    };
    return rows;
}

const SidebarRow& sidebarSettingsRow()
{
    static const SidebarRow row{"Settings", "gearshape.fill", SidebarItem::settings()};
    return row;
}

AccountRows AccountRows::of(const Budget& budget)
{
    AccountRows rows;
    rows.netWorth = budget.netWorth();
    for (const Account& account : budget.accounts) {
        // Closed accounts skip the balance lookup and carry 0.
        if (account.closed)
            rows.closed.push_back({account.id, account.name, account.kind, 0});
        else
            rows.open.push_back({account.id, account.name, account.kind, budget.balance(account.id)});
    }
    return rows;
}

std::vector<std::pair<AccountKind, std::vector<AccountRow>>> AccountRows::openByKind() const
{
    std::vector<std::pair<AccountKind, std::vector<AccountRow>>> sections;
    // Kinds in the outer loop and rows in the inner one keep both the kind order and the document
    // order within each kind; each pass scans all open rows.
    for (AccountKind kind : allCases<AccountKind>()) {
        std::vector<AccountRow> ofKind;
        for (const AccountRow& row : open)
            if (row.kind == kind)
                ofKind.push_back(row);
        if (!ofKind.empty())
            sections.emplace_back(kind, std::move(ofKind));
    }
    return sections;
}

} // namespace zentavo
