// What the sidebar and the compact accounts list show, computed from the
// budget each time they are drawn: the fixed rows, the open accounts with their
// balances, the closed accounts, and the net worth.
#pragma once

#include "Navigation.h"
#include "core/Model.h"

#include <string>
#include <vector>

namespace zentavo {

struct SidebarRow {
    std::string text;
    std::string symbol;
    SidebarItem item;
};

// Section 1 (Budget, Reports, Scheduled) and section 3 (Settings).
const std::vector<SidebarRow>& sidebarTopRows();
const SidebarRow& sidebarSettingsRow();

struct AccountRow {
    Uuid id;
    std::string name;
    AccountKind kind = AccountKind::checking;
    Amount balance = 0; // 0 and unused for closed accounts
};

struct AccountRows {
    Amount netWorth = 0;
    std::vector<AccountRow> open;   // document order
    std::vector<AccountRow> closed; // document order
    // The compact list: open accounts grouped by kind, kinds in their case order,
    // a kind without open accounts left out.
    std::vector<std::pair<AccountKind, std::vector<AccountRow>>> openByKind() const;

    static AccountRows of(const Budget& budget);
};

} // namespace zentavo
