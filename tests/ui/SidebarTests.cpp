/*
 * Tests the sidebar's row builders. AccountRows splits a budget's accounts into open and closed
 * lists in stored order, with each balance summed from that account's lines and a net worth over
 * all of them. The fixed rows list the top sections and the separate settings row. The local
 * helpers make bare accounts and lines with only the fields these tests need.
 */
#include "ui/Sidebar.h"

#include <gtest/gtest.h>

using namespace zentavo;

namespace {

Account account(std::string name, AccountKind kind, bool closed = false)
{
    Account a;
    a.name = std::move(name);
    a.kind = kind;
    a.closed = closed;
    return a;
}

// Only account, amount and date are set; the date defaults to the first day of 2025.
void line(Budget& budget, const Account& a, Amount amount, Day date = {2025, 1, 1})
{
    Transaction t;
    t.accountID = a.id;
    t.amount = amount;
    t.date = date;
    budget.transactions.push_back(t);
}

} // namespace

// Balances count future-dated lines, so Bank nets 200 − 200 = 0. Net worth includes closed
// accounts: −300 + 1000 + 0 = 700. openByKind lists checking before credit card even though Visa
// comes first among the rows, so the grouping does not follow row order.
TEST(AccountRows, SplitOpenAndClosedInDocumentOrderAndCountEveryLine)
{
    Budget budget;
    Account card = account("Visa", AccountKind::creditCard);
    Account old = account("Old", AccountKind::savings, true);
    Account bank = account("Bank", AccountKind::checking);
    budget.accounts = {card, old, bank};
    line(budget, card, -300);
    line(budget, old, 1000);
    line(budget, bank, 200, {2099, 1, 1}); // future lines count too
    line(budget, bank, -200);

    AccountRows rows = AccountRows::of(budget);
    ASSERT_EQ(rows.open.size(), 2u);
    EXPECT_EQ(rows.open[0].name, "Visa");
    EXPECT_EQ(rows.open[0].balance, -300);
    EXPECT_EQ(rows.open[1].name, "Bank");
    EXPECT_EQ(rows.open[1].balance, 0);
    ASSERT_EQ(rows.closed.size(), 1u);
    EXPECT_EQ(rows.closed[0].name, "Old");
    EXPECT_EQ(rows.netWorth, 700);

    auto byKind = rows.openByKind();
    ASSERT_EQ(byKind.size(), 2u);
    EXPECT_EQ(byKind[0].first, AccountKind::checking);
    EXPECT_EQ(byKind[1].first, AccountKind::creditCard);
}

// An empty budget gives empty lists, no kind groups and a net worth of exactly zero.
TEST(AccountRows, AnEmptyBudgetHasOnlyAZeroNetWorth)
{
    AccountRows rows = AccountRows::of(Budget{});
    EXPECT_TRUE(rows.open.empty());
    EXPECT_TRUE(rows.closed.empty());
    EXPECT_EQ(rows.netWorth, 0);
    EXPECT_TRUE(rows.openByKind().empty());
}

// Three fixed top rows, each carrying text, item and symbol; settings is a row of its own.
TEST(SidebarRows, FixedSectionsInOrder)
{
    const auto& top = sidebarTopRows();
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].text, "Budget");
    EXPECT_EQ(top[1].item, SidebarItem::reports());
    EXPECT_EQ(top[2].symbol, "calendar.badge.clock");
    EXPECT_EQ(sidebarSettingsRow().item, SidebarItem::settings());
}
