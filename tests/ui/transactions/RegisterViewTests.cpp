/*
 * Tests RegisterView, the screen model that lists the transactions of one account, or of all
 * accounts when given no account, and also carries the header card, the search and filter state
 * and the menus acting on lines and on the account. Each test builds a budget with BudgetBuilder,
 * hands it to a ScreenFixture and constructs views on the fixture's context. It then calls setters
 * and reads what the view shows. Changes reach the budget through f.store, whose revision rises by
 * one per change, so the tests compare revisions to count writes. After engageLock, the actions
 * are expected to change nothing.
 */
#include "ui/transactions/RegisterView.h"

#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Keeps the view's own order, so the sort test can compare the whole sequence directly.
std::vector<std::string> payees(const RegisterView& view)
{
    std::vector<std::string> list;
    for (const Transaction& line : view.lines())
        list.push_back(line.payee);
    return list;
}

// Order-free form for the filter tests; equal payees collapse, which is harmless here because
// every payee in Lines differs.
std::set<std::string> payeeSet(const RegisterView& view)
{
    const auto list = payees(view);
    return {list.begin(), list.end()};
}

// Dereferences the parse result unchecked, so it expects well-formed id text; every caller passes
// a fixed literal.
Uuid idFrom(const char* text) { return *Uuid::parse(text); }

// Two accounts with lines of every kind the search and the filters tell apart.
struct Lines {
    BudgetBuilder b;
    // Builds eight register lines: a cleared grocery line, reconciled income with a memo, a line
    // with no category, a split across two categories in Wallet, both sides of a Bank-to-Wallet
    // transfer, a starting balance and a line whose category id exists nowhere in the budget. Each
    // one lets at least one search or filter case single it out.
    Lines()
    {
        b.account("Bank");
        b.account("Wallet", AccountKind::cash);
        b.category("Everyday", "Groceries");
        b.category("Everyday", "Dining out");
        // The hidden category is only used by a split part, so the category filter must look
        // inside parts to find Market.
        const Uuid hidden = b.category("Everyday", "Old hobby");
        b.budget().setHidden(hidden, true);
        b.line("Bank", dayOf(2025, 3, 1), -12'500, "Groceries", "Coffee shop", Cleared::cleared);
        b.line("Bank", dayOf(2025, 3, 2), 2'000'000, "To assign", "Employer", Cleared::reconciled).memo = "March pay";
        b.line("Bank", dayOf(2025, 3, 3), -40'000, "", "Corner store");
        Transaction& split = b.line("Wallet", dayOf(2025, 3, 4), -30'000, "", "Market");
        split.splits = {Split{Uuid::random(), b["Dining out"], -10'000, "lunch"},
                        Split{Uuid::random(), b["Old hobby"], -20'000, "paint"}};
        // With the top-level category cleared, the line counts through its parts alone; neither
        // part lacks a category, so Market stays out of both "needs a category" cases.
        split.categoryID.reset();
        b.transfer("Bank", "Wallet", dayOf(2025, 3, 5), -50'000);
        Transaction& opening = b.line("Wallet", dayOf(2025, 1, 1), 7'000, "", "Opening");
        // Unlike Corner store, the opening line is matched by the "needs a category" search but
        // not by the needs-category filter.
        opening.startingBalance = true;
        Transaction& gone = b.line("Wallet", dayOf(2025, 3, 6), -1'000, "", "Kiosk");
        // A random id names no category in the budget, which is what the search word "deleted"
        // finds.
        gone.categoryID = Uuid::random();
    }
};

} // namespace

// The expected order sorts by day, newest first. On Mar 1 the three ids compare from their leading
// digits, F0… > A0… > 00…FF, which gives high id, a0 id, low id. The FFFF… id of "older" loses to
// its date, and the 00…01 id of "newest" wins by its date.
TEST(RegisterView, ListsLaterDaysFirstAndOnOneDayTheGreaterIdFirst)
{
    BudgetBuilder b;
    b.account("Bank");
    b.line("Bank", dayOf(2025, 3, 1), -1'000, "", "low id").id = idFrom("00000000-0000-0000-0000-0000000000FF");
    b.line("Bank", dayOf(2025, 3, 1), -1'000, "", "high id").id = idFrom("F0000000-0000-0000-0000-000000000000");
    b.line("Bank", dayOf(2024, 12, 31), -1'000, "", "older").id = idFrom("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");
    b.line("Bank", dayOf(2025, 3, 2), -1'000, "", "newest").id = idFrom("00000000-0000-0000-0000-000000000001");
    b.line("Bank", dayOf(2025, 3, 1), -1'000, "", "a0 id").id = idFrom("A0000000-0000-0000-0000-000000000000");
    ScreenFixture f(b.build());
    // No account means every account's lines are listed.
    RegisterView view(*f.context, std::nullopt);
    EXPECT_EQ(payees(view), (std::vector<std::string>{"newest", "high id", "a0 id", "low id", "older"}));
}

TEST(RegisterView, SearchAndFiltersKeepTheLinesTheyDescribe)
{
    Lines data;
    ScreenFixture f(data.b.build());
    const Uuid bank = data.b["Bank"];
    struct Case {
        const char* name;
        std::optional<Uuid> account;
        std::string search;
        std::optional<Cleared> cleared;
        bool needsCategory;
        std::optional<Uuid> category;
        std::set<std::string> expected;
    };
    const std::set<std::string> everyLine{"Coffee shop", "Employer", "Corner store", "Market",
                                          "Transfer: Wallet", "Transfer: Bank", "Opening", "Kiosk"};
    // Worked matches: "12.50", "12.5" and "-$12" all reach the -12'500 line; "$2,000" reads group
    // separators and matches 2'000'000. "(income)" finds Employer, whose category shows as "To
    // assign (income)" in the filter menu. A search of blanks only filters nothing. In "everything
    // at once", the letter "c" alone would match several lines, but the Bank account, cleared
    // state and Groceries filters leave only Coffee shop.
    const std::vector<Case> cases{
        {"nothing set", std::nullopt, "", std::nullopt, false, std::nullopt, everyLine},
        {"one account", bank, "", std::nullopt, false, std::nullopt,
         {"Coffee shop", "Employer", "Corner store", "Transfer: Wallet"}},
        {"trimmed, lower-cased payee", std::nullopt, "  Coffee \n", std::nullopt, false, std::nullopt, {"Coffee shop"}},
        {"memo", std::nullopt, "march", std::nullopt, false, std::nullopt, {"Employer"}},
        {"category name", std::nullopt, "grocer", std::nullopt, false, std::nullopt, {"Coffee shop"}},
        {"a split's category", std::nullopt, "dining", std::nullopt, false, std::nullopt, {"Market"}},
        {"a split's memo", std::nullopt, "paint", std::nullopt, false, std::nullopt, {"Market"}},
        {"income's name", std::nullopt, "(income)", std::nullopt, false, std::nullopt, {"Employer"}},
        {"parts without category, transfers and opening included", std::nullopt, "needs a category", std::nullopt,
         false, std::nullopt, {"Corner store", "Transfer: Wallet", "Transfer: Bank", "Opening"}},
        {"a removed category", std::nullopt, "deleted", std::nullopt, false, std::nullopt, {"Kiosk"}},
        {"plain amount", std::nullopt, "12.50", std::nullopt, false, std::nullopt, {"Coffee shop"}},
        {"plain amount, shorter", std::nullopt, "12.5", std::nullopt, false, std::nullopt, {"Coffee shop"}},
        {"currency text", std::nullopt, "-$12", std::nullopt, false, std::nullopt, {"Coffee shop"}},
        {"grouped currency text", std::nullopt, "$2,000", std::nullopt, false, std::nullopt, {"Employer"}},
        {"blanks only search nothing", std::nullopt, "   ", std::nullopt, false, std::nullopt, everyLine},
        {"cleared state", std::nullopt, "", Cleared::reconciled, false, std::nullopt, {"Employer"}},
        {"needs a category", std::nullopt, "", std::nullopt, true, std::nullopt, {"Corner store"}},
        {"category filter meets a split", std::nullopt, "", std::nullopt, false, data.b["Old hobby"], {"Market"}},
        {"to assign keeps income", std::nullopt, "", std::nullopt, false, BudgetCategory::toAssign, {"Employer"}},
        {"everything at once", bank, "c", Cleared::cleared, false, data.b["Groceries"], {"Coffee shop"}},
        {"nothing left", bank, "market", std::nullopt, false, std::nullopt, {}},
    };
    // A fresh view per case keeps filters from one case out of the next; each case has fewer lines
    // than the row cap, so matchCount equals the number listed.
    for (const Case& c : cases) {
        RegisterView view(*f.context, c.account);
        view.setSearch(c.search);
        view.setClearedFilter(c.cleared);
        view.setOnlyNeedsCategory(c.needsCategory);
        view.setCategoryFilter(c.category);
        EXPECT_EQ(payeeSet(view), c.expected) << c.name;
        EXPECT_EQ(view.matchCount(), c.expected.size()) << c.name;
    }
}

TEST(RegisterView, EmptyTextAndFootnoteFollowSearchFiltersAndTheRowLimit)
{
    BudgetBuilder b;
    b.account("Bank");
    ScreenFixture empty(b.build());
    RegisterView view(*empty.context, b["Bank"]);
    // With no lines and no search or filter, the view invites adding one, and the match text stays
    // empty.
    EXPECT_EQ(view.emptyText(), "No transactions yet. Add one with +, or import a bank statement (CSV).");
    EXPECT_EQ(view.matchText(), "");
    // A blanks-only search filters nothing, yet it still counts as searching, so the texts switch
    // to "Nothing matches.".
    view.setSearch("  ");
    EXPECT_EQ(view.emptyText(), "Nothing matches.");
    EXPECT_EQ(view.matchText(), "Nothing matches.");
    view.setSearch("");
    view.setOnlyNeedsCategory(true);
    EXPECT_EQ(view.emptyText(), "Nothing matches.");

    // 1500 lines on consecutive days from Jan 1, 2020: exactly the cap, so no footnote is shown.
    for (int i = 0; i < 1500; ++i)
        b.line("Bank", Day::fromSerial(dayOf(2020, 1, 1).serial() + i), -1'000, "To assign");
    ScreenFixture exact(b.build());
    RegisterView full(*exact.context, std::nullopt);
    EXPECT_EQ(full.lines().size(), 1500u);
    EXPECT_EQ(full.footnote(), "");
    EXPECT_EQ(full.emptyText(), "");

    // One line older than all the rest makes 1501; the newest 1500 are kept, so this one is the
    // line dropped.
    b.line("Bank", dayOf(2019, 1, 1), -1'000, "To assign", "oldest");
    ScreenFixture over(b.build());
    RegisterView capped(*over.context, std::nullopt);
    EXPECT_EQ(capped.lines().size(), 1500u);
    EXPECT_EQ(capped.matchCount(), 1501u);
    // The footnote prints the cap with a group separator.
    EXPECT_EQ(capped.footnote(), "Showing the newest 1,500. Search or filter to find older ones.");
    EXPECT_EQ(std::count_if(capped.lines().begin(), capped.lines().end(),
                            [](const Transaction& t) { return t.payee == "oldest"; }),
              0);
    // Without a search the match text stays empty, even while lines are cut off.
    EXPECT_EQ(capped.matchText(), "");
    capped.setSearch("oldest");
    EXPECT_EQ(payees(capped), std::vector<std::string>{"oldest"});
    EXPECT_EQ(capped.matchText(), "1 line matches.");
    // Counted in all, past the lines listed.
    capped.setSearch("assign");
    EXPECT_EQ(capped.matchText(), "1501 lines match.");
}

// The all-accounts view shows the net-worth card; an account view shows that account's balance,
// its cleared and uncleared parts, its kind and its reconcile date. A card account also shows
// debt.
TEST(RegisterView, CardsShowNetWorthOrTheAccountsBalances)
{
    BudgetBuilder b;
    b.account("Bank");
    const Uuid savings = b.account("Rainy day", AccountKind::savings);
    const Uuid card = b.account("Visa", AccountKind::creditCard);
    b.category("Everyday", "Groceries");
    b.line("Bank", dayOf(2025, 3, 1), 100'000, "To assign", "Pay", Cleared::cleared);
    b.line("Bank", dayOf(2025, 3, 2), -30'000, "Groceries", "Shop");
    b.line("Rainy day", dayOf(2025, 3, 1), 500'000, "To assign", "Savings");
    b.line("Visa", dayOf(2025, 3, 3), -25'000, "Groceries", "Shop");
    b.budget().setClosed(savings, true);
    // accounts[0] is Bank, the first account added.
    b.budget().accounts[0].lastReconciled = dayOf(2025, 3, 7);
    ScreenFixture f(b.build());

    RegisterView all(*f.context, std::nullopt);
    EXPECT_TRUE(all.header().netWorthCard);
    // 100'000 - 30'000 + 500'000 - 25'000 = 545'000.
    EXPECT_EQ(all.header().netWorth, 545'000); // the closed savings count
    EXPECT_EQ(all.title(), "All transactions");
    EXPECT_FALSE(all.hasAccountMenu());

    RegisterView bank(*f.context, b["Bank"]);
    EXPECT_EQ(bank.title(), "Bank");
    EXPECT_EQ(bank.header().kindLabel, "Bank account");
    // 70'000 is the cleared 100'000 plus the uncleared -30'000.
    EXPECT_EQ(bank.header().balance, 70'000);
    EXPECT_EQ(bank.header().cleared, 100'000);
    EXPECT_EQ(bank.header().uncleared, -30'000);
    EXPECT_EQ(bank.header().lastReconciled, "Last reconciled Mar 7, 2025");
    EXPECT_FALSE(bank.header().closed);
    EXPECT_FALSE(bank.header().card);

    RegisterView closed(*f.context, savings);
    EXPECT_EQ(closed.header().kindLabel, "Savings");
    EXPECT_EQ(closed.header().kindSymbol, "banknote.fill");
    EXPECT_TRUE(closed.header().closed);
    // Savings was never given a reconcile date, so the text is empty.
    EXPECT_EQ(closed.header().lastReconciled, "");

    RegisterView visa(*f.context, card);
    EXPECT_TRUE(visa.header().card);
    // The card's -25'000 spending has no money budgeted against it, so nothing is ready and all
    // $25.00 shows as uncovered debt.
    EXPECT_EQ(visa.header().ready, 0);
    EXPECT_EQ(visa.header().debt, "Debt not covered by the budget: $25.00");

    // An account deleted elsewhere: the register falls back to the net-worth card.
    f.store->change([&](Budget& budget) { budget.deleteAccount(card); });
    // The view holds on to the deleted account's id until refresh is called; after that it reads
    // as the all-accounts register.
    visa.refresh();
    EXPECT_EQ(visa.title(), "All transactions");
    EXPECT_TRUE(visa.header().netWorthCard);
    EXPECT_FALSE(visa.hasAccountMenu());
    EXPECT_EQ(visa.emptyText(), "No transactions yet. Add one with +, or import a bank statement (CSV).");
}

// The card used to keep the month it was made in: a register left open across
// the month's end showed last month's figures until the budget changed.
TEST(RegisterView, ACardsFiguresFollowTodaysMonthWhileTheRegisterStaysOpen)
{
    BudgetBuilder b;
    b.account("Bank");
    const Uuid card = b.account("Visa", AccountKind::creditCard);
    b.category("Everyday", "Groceries");
    b.line("Visa", dayOf(2025, 3, 3), -25'000, "Groceries", "Shop");
    b.line("Visa", dayOf(2025, 4, 2), -10'000, "Groceries", "Shop");
    // The fixture's today is Mar 31, so only March's -25'000 line counts at first.
    ScreenFixture f(b.build(), dayOf(2025, 3, 31));
    RegisterView visa(*f.context, card);
    RegisterView bank(*f.context, b["Bank"]);
    EXPECT_EQ(visa.header().debt, "Debt not covered by the budget: $25.00");
    EXPECT_FALSE(visa.followToday());

    // On Apr 1, followToday reports the month change once and the header then counts April's
    // -10'000 too: $25 + $10 = $35.
    f.setToday(dayOf(2025, 4, 1));
    EXPECT_TRUE(visa.followToday());
    EXPECT_EQ(visa.header().debt, "Debt not covered by the budget: $35.00");
    EXPECT_FALSE(visa.followToday()); // once per turn of the month
    EXPECT_FALSE(bank.followToday()); // no card, no figures of a month
    // Apr 30 is still April, so nothing changes.
    f.setToday(dayOf(2025, 4, 30));
    EXPECT_FALSE(visa.followToday());
}

TEST(RegisterView, FilterMenuOffersHiddenCategoriesAndClearsOnlyFilters)
{
    BudgetBuilder b;
    b.account("Visa", AccountKind::creditCard);
    b.category("Everyday", "Groceries");
    b.budget().setHidden(b.category("Everyday", "Old hobby"), true);
    ScreenFixture f(b.build());
    RegisterView view(*f.context, std::nullopt);

    std::vector<std::string> names;
    for (const auto& choice : view.categoryChoices())
        names.push_back(choice.second);
    // The list opens with "Any category" and income, then each category, including hidden ones, so
    // past lines in a hidden category can still be filtered.
    EXPECT_EQ(names, (std::vector<std::string>{"Any category", "To assign (income)", "Groceries", "Old hobby"}));
    std::vector<std::string> states;
    for (const auto& choice : RegisterView::clearedChoices())
        states.push_back(choice.second);
    EXPECT_EQ(states, (std::vector<std::string>{"All", "Not cleared", "Cleared", "Reconciled"}));

    view.setSearch("shop");
    // A search by itself does not turn the filter icon on.
    EXPECT_FALSE(view.filterIsOn());
    EXPECT_EQ(view.filterSymbol(), "line.3.horizontal.decrease.circle");
    view.setOnlyNeedsCategory(true);
    EXPECT_TRUE(view.filterIsOn());
    EXPECT_EQ(view.filterSymbol(), "line.3.horizontal.decrease.circle.fill");
    view.setClearedFilter(Cleared::cleared);
    view.setCategoryFilter(b["Groceries"]);
    // Clears the cleared state, the needs-category flag and the category, but keeps the search.
    view.clearFilters();
    EXPECT_FALSE(view.filterIsOn());
    EXPECT_EQ(view.search(), "shop");
}

TEST(RegisterView, LineActionsEditClearAndDeleteWhileEditingIsAllowed)
{
    BudgetBuilder b;
    b.account("Bank");
    b.account("Wallet", AccountKind::cash);
    const Uuid reconciled = b.line("Bank", dayOf(2025, 3, 1), -1'000, "To assign", "Old", Cleared::reconciled).id;
    const Uuid open = b.line("Bank", dayOf(2025, 3, 2), -2'000, "To assign", "New").id;
    b.transfer("Bank", "Wallet", dayOf(2025, 3, 3), -5'000);
    ScreenFixture f(b.build());
    RegisterView view(*f.context, b["Bank"]);
    // Re-reads the stored line on every call, because the toggles change it in the budget; the id
    // is expected to be present.
    const auto line = [&](Uuid id) { return *f.budget().transaction(id); };

    EXPECT_EQ(RegisterView::markClearedTitle(line(reconciled)), "Mark not cleared");
    EXPECT_EQ(RegisterView::markClearedTitle(line(open)), "Mark cleared");
    // A reconciled line goes back to uncleared, not to cleared.
    view.toggleCleared(line(reconciled));
    EXPECT_EQ(line(reconciled).cleared, Cleared::uncleared);
    view.toggleCleared(line(open));
    EXPECT_EQ(line(open).cleared, Cleared::cleared);

    // Editing hands the editor the line itself and no account; adding hands it the register's
    // account and no line.
    view.edit(line(open));
    ASSERT_TRUE(f.ui.editor());
    EXPECT_EQ(f.ui.editor()->transaction, line(open));
    EXPECT_FALSE(f.ui.editor()->accountID);
    view.add();
    EXPECT_EQ(f.ui.editor()->accountID, b["Bank"]);
    EXPECT_FALSE(f.ui.editor()->transaction);
    // Each add opens a new editor request with its own id.
    const Uuid first = f.ui.editor()->id;
    view.add();
    EXPECT_NE(f.ui.editor()->id, first);
    RegisterView(*f.context, std::nullopt).add();
    EXPECT_FALSE(f.ui.editor()->accountID);

    // A transfer goes with its other side, in one change.
    const Transaction transfer = *std::find_if(f.budget().transactions.begin(), f.budget().transactions.end(),
                                               [](const Transaction& t) { return t.isTransfer(); });
    const auto revision = f.store->revision();
    // Before: the two plain lines plus both transfer sides, four in all; after one revision, two
    // remain.
    view.deleteLine(transfer);
    EXPECT_EQ(f.store->revision(), revision + 1);
    EXPECT_EQ(f.budget().transactions.size(), 2u);

    // Locked: nothing happens, nothing is asked.
    f.ui.setEditor(std::nullopt);
    // Under the lock, none of the four actions writes to the store or opens the editor.
    f.engageLock();
    const auto lockedRevision = f.store->revision();
    view.toggleCleared(line(open));
    view.deleteLine(line(open));
    view.edit(line(open));
    view.add();
    EXPECT_EQ(f.store->revision(), lockedRevision);
    EXPECT_FALSE(f.ui.editor());
}

TEST(RegisterView, AccountMenuRenamesClosesReopensAndDeletes)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Main bank");
    b.account("Wallet", AccountKind::cash);
    b.transfer("Main bank", "Wallet", dayOf(2025, 3, 3), -5'000);
    // CSV mappings are keyed by the account id's text; deleting the account must remove this entry
    // too.
    b.budget().csvMappings[bank.text()] = CSVMapping{};
    ScreenFixture f(b.build());
    RegisterView view(*f.context, bank);

    view.beginRename();
    EXPECT_TRUE(view.renaming);
    EXPECT_EQ(view.newName, "Main bank");
    // A blank name leaves the account's name as it was and says so.
    view.newName = "   ";
    view.saveRename();
    EXPECT_EQ(f.budget().account(bank)->name, "Main bank");
    EXPECT_EQ(view.outcome(), "The name stays Main bank.");
    view.beginRename();
    // Only the ends are trimmed; the double space inside the name is kept.
    view.newName = "  Daily  bank \n";
    view.saveRename();
    EXPECT_EQ(f.budget().account(bank)->name, "Daily  bank");
    EXPECT_EQ(view.outcome(), "Renamed the account Daily  bank.");
    EXPECT_FALSE(view.renaming);

    EXPECT_EQ(view.closeTitle(), "Close account");
    view.toggleClosed();
    // The header reads the closed state only after refresh.
    view.refresh();
    EXPECT_TRUE(f.budget().account(bank)->closed);
    EXPECT_TRUE(view.header().closed);
    EXPECT_EQ(view.outcome(), "Closed the account. It is listed under Closed accounts.");
    EXPECT_EQ(view.closeTitle(), "Reopen account");
    view.toggleClosed();
    EXPECT_FALSE(f.budget().account(bank)->closed);
    EXPECT_EQ(view.outcome(), "Reopened the account.");

    // Locked: the menu's items do nothing.
    f.engageLock();
    const auto revision = f.store->revision();
    view.beginRename();
    view.beginReconcile();
    view.beginImport();
    view.beginDelete();
    view.toggleClosed();
    EXPECT_FALSE(view.renaming || view.reconciling || view.importing || view.confirmDelete);
    EXPECT_EQ(f.store->revision(), revision);
    EXPECT_EQ(view.outcome(), "");
    f.lock.unlock();
    f.authenticator.answer(true);

    view.beginReconcile();
    view.beginImport();
    EXPECT_TRUE(view.reconciling && view.importing);
    // With the account's own page selected, deleting it must move the sidebar away first.
    f.ui.setSection(SidebarItem::account(bank));
    view.beginDelete();
    EXPECT_TRUE(view.confirmDelete);
    EXPECT_EQ(view.deleteTitle(), "Delete Daily  bank and all its transactions?");
    bool dismissed = false;
    // Runs inside deleteAccount, so its checks see the state at the moment the sheet is dismissed.
    view.dismiss = [&] {
        // By then the budget is on screen and the account gone.
        EXPECT_EQ(f.ui.section(), SidebarItem::budget());
        EXPECT_FALSE(f.budget().account(bank));
        dismissed = true;
    };
    const auto before = f.store->revision();
    view.deleteAccount();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(view.outcome(), "Deleted the account Daily  bank.");
    // The account, its lines and its mapping all go in one revision.
    EXPECT_EQ(f.store->revision(), before + 1);
    ASSERT_EQ(f.budget().transactions.size(), 1u);
    EXPECT_FALSE(f.budget().transactions[0].isTransfer()); // the other side stays as a line
    EXPECT_TRUE(f.budget().csvMappings.empty());

    // The account is gone: the menu's later actions do nothing.
    view.refresh();
    EXPECT_EQ(view.deleteTitle(), "Delete this account and all its transactions?");
    view.newName = "Back";
    view.saveRename();
    view.toggleClosed();
    view.deleteAccount();
    EXPECT_EQ(f.store->revision(), before + 1);
    EXPECT_EQ(view.outcome(), "");
}
