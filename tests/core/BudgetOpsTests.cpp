/*
 * Tests Budget's in-memory operations: lookups by id, balances that saturate, the card-payments
 * group that normalize keeps with a payment category for each credit-card account, edits to
 * accounts, groups and categories, and the repair of ill-formed text. Budgets come empty, from
 * Budget::starter("USD"), or from the WithCard fixture. Tests rely on the starter's fixed layout
 * by index: 4 groups with Bills first, 17 categories, Rent at categories[0], Groceries at
 * categories[6], and the first six categories in Bills. Many tests end by comparing whole vectors
 * before and after, so a call that reorders or rewrites a list fails even when it looks harmless.
 */
#include "core/Codec.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Keeps list order, so a single vector equality checks both which categories come back and in what
// order.
std::vector<std::string> names(const std::vector<BudgetCategory>& list)
{
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back(c.name);
    return out;
}

// Members initialise in declaration order, so b exists before addAccount adds the card to it;
// swapping the two members would pass an unbuilt budget.
struct WithCard : ::testing::Test {
    Budget b = Budget::starter("USD");
    Uuid visa = addAccount(b, "Visa", AccountKind::creditCard);
    // Runs after both members are set, so the card exists when the payment structure is built. The
    // assertions below show the result: 5 groups and 18 categories, with the card's payment
    // category last.
    WithCard() { b.normalize(); }
};

} // namespace

// ---- Lookups and balances

TEST(Lookups, TakeTheFirstMatchInListOrderAndNothingForNoOrUnknownIds)
{
    Budget b;
    // second is a copy of first, id included, as are g2 and c2 below: two records share one id,
    // and each lookup must return the earlier one in list order.
    Account first{Uuid::random(), "First", AccountKind::checking, false, std::nullopt}, second = first;
    second.name = "Second";
    b.accounts = {first, second};
    CategoryGroup g{Uuid::random(), "G1"}, g2 = g;
    g2.name = "G2";
    b.groups = {g, g2};
    BudgetCategory c{Uuid::random(), g.id, "C1", false, std::nullopt, std::nullopt}, c2 = c;
    c2.name = "C2";
    b.categories = {c, c2};

    EXPECT_EQ(b.account(first.id)->name, "First");
    EXPECT_EQ(b.group(g.id)->name, "G1");
    EXPECT_EQ(b.category(c.id)->name, "C1");
    EXPECT_EQ(b.account(std::nullopt), nullptr);
    EXPECT_EQ(b.category(Uuid::random()), nullptr);
    // toAssign is a reserved id that is never stored as a record, so category() finds nothing for
    // it even though categoryName gives it a label.
    EXPECT_EQ(b.category(BudgetCategory::toAssign), nullptr);
}

TEST(Lookups, CategoryNameCoversNoIdToAssignDeletedAndExisting)
{
    Budget b = Budget::starter("USD");
    // Reads by position, so this depends on the starter's category order.
    const auto& groceries = b.categories[6];
    EXPECT_EQ(b.categoryName(std::nullopt), "Needs a category");
    EXPECT_EQ(b.categoryName(BudgetCategory::toAssign), "To assign (income)");
    EXPECT_EQ(b.categoryName(Uuid::random()), "Deleted category");
    EXPECT_EQ(b.categoryName(groceries.id), "Groceries");
}

TEST(Lookups, SpendingCategoriesSortStablyByGroupPositionAndLeaveOutPayments)
{
    Budget b;
    CategoryGroup a{Uuid::random(), "A"}, bg{Uuid::random(), "B"};
    b.groups = {a, bg, a}; // a repeated id keeps its first position
    // Appends a category to b. Passing card sets cardAccountID, which makes it a payment category.
    auto cat = [&](const char* name, Uuid group, std::optional<Uuid> card = std::nullopt) {
        b.categories.push_back(BudgetCategory{Uuid::random(), group, name, false, std::nullopt, card});
    };
    cat("b1", bg.id);
    cat("x", Uuid::random());
    cat("a1", a.id);
    cat("p", a.id, Uuid::random());
    cat("b2", bg.id);
    // Traced: x names a group that is not in the list and comes first. a1 follows because group A
    // is at position 0. b1 and b2 follow because B is at position 1, and they keep their list
    // order. p is left out because it has a card id.
    EXPECT_EQ(names(b.spendingCategories()), (std::vector<std::string>{"x", "a1", "b1", "b2"}));
    // Unlike spendingCategories, categoriesIn keeps list order and includes the payment category
    // p.
    EXPECT_EQ(names(b.categoriesIn(a.id)), (std::vector<std::string>{"a1", "p"}));
}

TEST(Balances, SplitByClearedStateAndNetWorthCountsOnlyListedAccounts)
{
    Budget b;
    const Uuid bank = addAccount(b, "Bank"), cash = addAccount(b, "Cash");
    // The closed Cash account still counts toward net worth: 1000 + 200 - 30 + 5 = 1175. The 99999
    // line has an account id that is not in the list and is not counted.
    b.accounts[1].closed = true;
    b.transactions = {line(bank, 1000, {}, "", Cleared::cleared), line(bank, 200, {}, "", Cleared::reconciled),
                      line(bank, -30, {}, "", Cleared::uncleared), line(cash, 5, {}, "", Cleared::uncleared),
                      line(Uuid::random(), 99999)};
    // Cleared and reconciled lines make up the cleared balance (1000 + 200). Only uncleared lines
    // make up the other part (-30). balance is the sum of both.
    EXPECT_EQ(b.clearedBalance(bank), 1200);
    EXPECT_EQ(b.unclearedBalance(bank), -30);
    EXPECT_EQ(b.balance(bank), 1170);
    EXPECT_EQ(b.netWorth(), 1175);
}

TEST(Balances, SaturateInsteadOfWrapping)
{
    Budget b;
    const Uuid bank = addAccount(b, "Bank"), other = addAccount(b, "Other");
    const Amount max = std::numeric_limits<Amount>::max();
    // Two max lines on bank stay at max instead of wrapping, and adding other's max to net worth
    // stays at max as well.
    b.transactions = {line(bank, max), line(bank, max), line(other, max)};
    EXPECT_EQ(b.balance(bank), max);
    EXPECT_EQ(b.netWorth(), max);
    b.transactions = {line(bank, -max), line(bank, -max)};
    // -max is min + 1, so the true sum is below min and clamps to min.
    EXPECT_EQ(b.balance(bank), std::numeric_limits<Amount>::min());
}

// ---- Card-payment structure

TEST_F(WithCard, NormalizeCreatesTheGroupFirstAndAppendsThePaymentCategory)
{
    ASSERT_EQ(b.groups.size(), 5u);
    EXPECT_EQ(b.groups[0].name, "Credit card payments");
    EXPECT_EQ(b.groups[0].kind, GroupKind::cardPayments);
    EXPECT_FALSE(b.groups[0].hidden);
    const auto& payment = b.categories.back();
    EXPECT_EQ(payment.name, "Visa");
    EXPECT_EQ(payment.groupID, b.groups[0].id);
    EXPECT_EQ(payment.cardAccountID, visa);
    // A new payment category has no target and is not hidden. The later test shows that settings
    // made afterwards survive a rename.
    EXPECT_FALSE(payment.target);
    EXPECT_FALSE(payment.hidden);
    // paymentCategory returns a pointer into b.categories itself, not a copy.
    EXPECT_EQ(b.paymentCategory(visa), &payment);

    // Idempotent.
    const auto groups = b.groups;
    const auto categories = b.categories;
    b.normalize();
    // A second normalize leaves both lists equal.
    EXPECT_EQ(b.groups, groups);
    EXPECT_EQ(b.categories, categories);
}

TEST_F(WithCard, NormalizeAppendsCardsInAccountOrderAndRenamesKeepingTheUsersSettings)
{
    const Uuid amex = addAccount(b, "Amex", AccountKind::creditCard);
    const Uuid mc = addAccount(b, "MC", AccountKind::creditCard);
    // The closed account keeps its payment category: the count below still includes one category
    // for each of the three cards.
    b.accounts[1].closed = true; // a closed card keeps its category
    b.normalize();
    // 18 after the fixture plus one for each new card. The new categories are appended in account
    // order, Amex before MC.
    ASSERT_EQ(b.categories.size(), 20u);
    EXPECT_EQ(b.categories[18].cardAccountID, amex);
    EXPECT_EQ(b.categories[19].cardAccountID, mc);

    ASSERT_NE(b.paymentCategory(visa), nullptr);
    const Uuid payment = b.paymentCategory(visa)->id;
    b.setHidden(payment, true);
    b.setTarget(payment, Target{TargetKind::monthly, 5000, std::nullopt});
    // Renaming the card trims the name and renames its payment category in place. The hidden flag
    // and target set just before survive the rename.
    b.renameAccount(visa, "  Visa Gold\n");
    const auto* renamed = b.category(payment);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->name, "Visa Gold");
    EXPECT_TRUE(renamed->hidden);
    EXPECT_EQ(renamed->target->amount, 5000);
}

TEST(Normalize, KeepsAnExistingGroupInPlaceAndMovesAStrayPaymentCategoryBack)
{
    Budget b = Budget::starter("USD");
    // An existing cardPayments group at position 2, hidden and with its own name. normalize reuses
    // it instead of creating a new group at the front, and keeps its name, hidden flag and place.
    CategoryGroup payments{Uuid::random(), "My cards", GroupKind::cardPayments, true};
    b.groups.insert(b.groups.begin() + 2, payments);
    const Uuid card = addAccount(b, "Visa", AccountKind::creditCard);
    // A payment category left in a normal group. normalize moves it into the payment group and
    // renames it after the account. No second category is made: 17 + 1 = 18.
    b.categories.push_back(BudgetCategory{Uuid::random(), b.groups[0].id, "Old", false, std::nullopt, card});
    b.normalize();
    EXPECT_EQ(b.groups.size(), 5u);
    EXPECT_EQ(b.groups[2].id, payments.id);
    EXPECT_EQ(b.groups[2].name, "My cards");
    EXPECT_TRUE(b.groups[2].hidden);
    EXPECT_EQ(b.categories.back().groupID, payments.id);
    EXPECT_EQ(b.categories.back().name, "Visa");
    EXPECT_EQ(b.categories.size(), 18u);
}

TEST(Normalize, WithoutCardsOrGroupLeavesTheBudgetAlone)
{
    Budget b = Budget::starter("USD");
    // The card id names no account. With no card accounts and no payment group, normalize neither
    // creates a group nor removes this category, and both counts stay as in the starter.
    b.categories[0].cardAccountID = Uuid::random();
    b.normalize();
    EXPECT_EQ(b.groups.size(), 4u);
    EXPECT_EQ(b.categories.size(), 17u);
}

TEST(Normalize, RemovesPaymentCategoriesOfNonCardsButKeepsAGroupThatStillHoldsOne)
{
    Budget b = Budget::starter("USD");
    const Uuid bank = addAccount(b, "Bank");
    CategoryGroup payments{Uuid::random(), "Credit card payments", GroupKind::cardPayments, false};
    b.groups.insert(b.groups.begin(), payments);
    // bank is a plain account, so a payment category pointing at it is removed together with its
    // assigned money and its payee memory. Kept has no card id and holds the group in place at the
    // front.
    BudgetCategory orphan{Uuid::random(), payments.id, "Gone", false, std::nullopt, bank};
    BudgetCategory kept{Uuid::random(), payments.id, "Kept", false, std::nullopt, std::nullopt};
    b.categories.push_back(orphan);
    b.categories.push_back(kept);
    b.setAssigned(Month{2025, 1}, orphan.id, 700);
    b.payeeCategory["bank"] = orphan.id;
    b.normalize();
    EXPECT_EQ(b.category(orphan.id), nullptr);
    EXPECT_TRUE(b.payeeCategory.empty());
    EXPECT_EQ(b.assigned.at("2025-01").size(), 0u); // the emptied month stays
    EXPECT_EQ(b.groups[0].id, payments.id);
}

TEST_F(WithCard, DeletingTheOnlyCardRemovesItsCategoryMoneyMemoryAndEmptyGroup)
{
    ASSERT_NE(b.paymentCategory(visa), nullptr);
    const Uuid payment = b.paymentCategory(visa)->id;
    // Money and a payee memory entry on the payment category, so the test can check that deleting
    // the card drops both.
    b.setAssigned(Month{2025, 2}, payment, 1000);
    b.payeeCategory["card bill"] = payment;
    b.deleteAccount(visa);
    EXPECT_EQ(b.category(payment), nullptr);
    EXPECT_EQ(b.assignedAmount(Month{2025, 2}, payment), 0);
    EXPECT_TRUE(b.payeeCategory.empty());
    // The payment group is empty once the card's category is gone, so it is removed, and the
    // starter's four groups remain with Bills first.
    EXPECT_EQ(b.groups.size(), 4u);
    EXPECT_EQ(b.groups[0].name, "Bills");
}

TEST_F(WithCard, ASecondPaymentCategoryOfOneCardIsLeftAndTheFirstIsTheOneUsed)
{
    ASSERT_NE(b.paymentCategory(visa), nullptr);
    const Uuid first = b.paymentCategory(visa)->id;
    // A second category for the same card, placed in a normal group. paymentCategory keeps
    // returning the first one in list order, and renaming the card leaves the copy's name and
    // group alone.
    BudgetCategory duplicate{Uuid::random(), b.groups[1].id, "Copy", false, std::nullopt, visa};
    b.categories.push_back(duplicate);
    b.renameAccount(visa, "Visa Gold");
    ASSERT_NE(b.paymentCategory(visa), nullptr);
    EXPECT_EQ(b.paymentCategory(visa)->id, first);
    EXPECT_EQ(b.category(first)->name, "Visa Gold");
    EXPECT_EQ(b.category(duplicate.id)->name, "Copy");
    EXPECT_EQ(b.category(duplicate.id)->groupID, b.groups[1].id);

    // Deleting the card removes every category that points at it, including the copy.
    b.deleteAccount(visa);
    EXPECT_EQ(b.category(first), nullptr);
    EXPECT_EQ(b.category(duplicate.id), nullptr);
}

// ---- Accounts

TEST(Accounts, RenameTrimsAndRefusesBlankNames)
{
    Budget b;
    const Uuid bank = addAccount(b, "Bank");
    // Tabs, newlines and the no-break space all count as blank, so the rename is refused and the
    // old name stays.
    b.renameAccount(bank, " \t\n\u00A0");
    EXPECT_EQ(b.accounts[0].name, "Bank");
    // The line separator and CR LF are trimmed like plain spaces.
    b.renameAccount(bank, "\u2028 Main bank \r\n");
    EXPECT_EQ(b.accounts[0].name, "Main bank");
    b.setClosed(bank, true);
    EXPECT_TRUE(b.accounts[0].closed);
}

TEST(Accounts, DeleteTurnsOtherHalvesPlainAndDropsSchedulesAndMapping)
{
    Budget b;
    const Uuid bank = addAccount(b, "Bank"), savings = addAccount(b, "Savings"), cash = addAccount(b, "Cash");
    // The halves of the transfer are stored as separate lines. After the delete three lines
    // remain: the savings half goes away with its account.
    b.addTransaction(transfer(bank, savings, -100));
    b.addTransaction(line(bank, -5));
    b.transactions.back().cleared = Cleared::cleared;
    b.addTransaction(line(cash, -7));
    // into keeps its default id, and from and other get fresh ones, so each schedule is told apart
    // by id. Both into (paying into savings) and from (drawn on savings) must go. other only
    // shares into's account and stays.
    Scheduled into;
    into.accountID = cash;
    into.transferAccountID = savings;
    Scheduled from = into;
    from.id = Uuid::random();
    from.accountID = savings;
    from.transferAccountID = bank;
    Scheduled other = into;
    other.id = Uuid::random();
    other.transferAccountID.reset();
    b.scheduled = {into, from, other};
    // csvMappings is keyed by the account id's text, so only the deleted account's entry goes.
    b.csvMappings[savings.text()] = CSVMapping{};
    b.csvMappings[bank.text()] = CSVMapping{};

    b.deleteAccount(savings);
    ASSERT_EQ(b.accounts.size(), 2u);
    ASSERT_EQ(b.transactions.size(), 3u);
    // The surviving half becomes a plain line: it keeps its amount, takes a payee that names the
    // deleted account, loses both transfer links, and needs a category again.
    const auto& half = b.transactions[0];
    EXPECT_EQ(half.accountID, bank);
    EXPECT_EQ(half.amount, -100);
    EXPECT_EQ(half.payee, "Transfer: Savings");
    EXPECT_FALSE(half.transferAccountID);
    EXPECT_FALSE(half.transferID);
    EXPECT_TRUE(half.needsCategory());
    ASSERT_EQ(b.scheduled.size(), 1u);
    EXPECT_EQ(b.scheduled[0].id, other.id);
    EXPECT_EQ(b.csvMappings.count(savings.text()), 0u);
    EXPECT_EQ(b.csvMappings.count(bank.text()), 1u);
}

// ---- Groups and categories

TEST(Categories, NewNamesAreTrimmedAndBlankOnesGetDefaults)
{
    struct Case {
        const char* typed;
        const char* group;
        const char* category;
    };
    // Blank input, the ideographic space included, gets the defaults "New group" and "New
    // category". Other input is trimmed, the paragraph separator included.
    const Case cases[] = {
        {"", "New group", "New category"},
        {" \n\t\u3000", "New group", "New category"},
        {"  Food\u2029", "Food", "Food"},
        {"Bills", "Bills", "Bills"}, // names need not be unique
    };
    for (const auto& c : cases) {
        // A fresh starter for each case, so back() is always the record just added.
        Budget b = Budget::starter("USD");
        const auto group = b.addGroup(c.typed);
        EXPECT_EQ(b.groups.back(), group);
        EXPECT_EQ(group.name, c.group) << c.typed;
        EXPECT_EQ(group.kind, GroupKind::normal);
        const auto category = b.addCategory(c.typed, group.id);
        // addCategory returns an empty optional when it refuses. Here the group is a new normal
        // group, so every case must succeed.
        ASSERT_TRUE(category);
        EXPECT_EQ(b.categories.back(), *category);
        EXPECT_EQ(category->name, c.category) << c.typed;
        EXPECT_EQ(category->groupID, group.id);
    }
}

TEST_F(WithCard, CardPaymentsGroupAndCategoriesRefuseStructuralChanges)
{
    const Uuid paymentsGroup = b.groups[0].id;
    ASSERT_NE(b.paymentCategory(visa), nullptr);
    const Uuid payment = b.paymentCategory(visa)->id;
    const Uuid bills = b.groups[1].id;
    const Uuid rent = b.categories[0].id;
    // Copies are taken so the end of the test can check that none of the calls below changed
    // either list.
    const auto groups = b.groups;
    const auto categories = b.categories;

    // Each call below must be refused: adding to the payment group or to an unknown group,
    // renaming the payment group or a payment category, renaming to blank, moving into or out of
    // the payment group or into an unknown group, deleting a payment category, merging a category
    // or group into itself or into the payment group, deleting the payment group, or merging into
    // an unknown group.
    EXPECT_FALSE(b.addCategory("New", paymentsGroup));
    EXPECT_FALSE(b.addCategory("New", Uuid::random()));
    b.renameGroup(paymentsGroup, "Cards");
    b.renameGroup(bills, "   ");
    b.renameCategory(payment, "Card");
    b.renameCategory(rent, "\n");
    b.moveCategory(rent, paymentsGroup);
    b.moveCategory(payment, bills);
    b.moveCategory(rent, Uuid::random());
    b.deleteCategory(payment, std::nullopt);
    b.deleteCategory(rent, rent);
    b.deleteGroup(bills, bills);
    b.deleteGroup(bills, paymentsGroup);
    b.deleteGroup(paymentsGroup, bills);
    b.deleteGroup(bills, Uuid::random());
    EXPECT_EQ(b.groups, groups);
    EXPECT_EQ(b.categories, categories);
}

TEST(Categories, RenameAndMoveChangeOnlyTheirField)
{
    Budget b = Budget::starter("USD");
    // Fixed starter positions: groups[3] is the last starter group, and Rent is categories[0].
    const Uuid fun = b.groups[3].id;
    const Uuid rent = b.categories[0].id;
    b.renameGroup(fun, " Play ");
    b.renameCategory(rent, "Rent");
    b.moveCategory(rent, fun);
    EXPECT_EQ(b.groups[3].name, "Play");
    EXPECT_EQ(b.categories[0].id, rent); // keeps its place in the list
    EXPECT_EQ(b.categories[0].name, "Rent");
    EXPECT_EQ(b.categories[0].groupID, fun);
}

// Only lines, splits, schedules and non-zero assigned money count as a use. A target, payee memory
// and a zero assigned entry do not.
TEST(Categories, IsUsedByLinesSplitsSchedulesAndNonZeroMoneyOnly)
{
    Budget b = Budget::starter("USD");
    const Uuid bank = addAccount(b, "Bank");
    const Uuid c = b.categories[0].id;
    EXPECT_FALSE(b.isUsed(c));

    b.setTarget(c, Target{TargetKind::monthly, 100, std::nullopt});
    b.payeeCategory["x"] = c;
    b.assigned["2025-01"][c.text()] = 0;
    EXPECT_FALSE(b.isUsed(c));

    auto withSplit = line(bank, -10);
    withSplit.categoryID = c; // ignored: a split line counts only its splits
    // A split with no category is allowed next to a categorised one. The split's category, not the
    // line's, is the one that is used.
    withSplit.splits = {Split{Uuid::random(), b.categories[1].id, -5, ""}, Split{Uuid::random(), std::nullopt, -5, ""}};
    b.transactions = {withSplit};
    EXPECT_FALSE(b.isUsed(c));
    EXPECT_TRUE(b.isUsed(b.categories[1].id));

    // A copy, so the schedule added here does not affect the checks on b that follow.
    Budget s = b;
    s.scheduled.push_back(Scheduled{});
    s.scheduled.back().categoryID = c;
    EXPECT_TRUE(s.isUsed(c));

    // Any non-zero amount counts as a use, negative included.
    b.assigned["2025-02"][c.text()] = -1;
    EXPECT_TRUE(b.isUsed(c));
}

TEST(Categories, MergeMovesMoneyLinesSplitsSchedulesAndMemory)
{
    Budget b = Budget::starter("USD");
    const Uuid bank = addAccount(b, "Bank");
    const Uuid a = b.categories[0].id, target = b.categories[1].id, other = b.categories[2].id;
    b.setAssigned(Month{2025, 1}, a, 300);
    b.setAssigned(Month{2025, 1}, target, 200);
    b.setAssigned(Month{2025, 2}, a, 50);
    // Only 2025-01 already has money for target, so 300 + 200 = 500 there. 2025-02's 50 moves over
    // as is.
    b.assigned["2025-03"][a.text()] = 0; // a zero entry still moves
    // max + 1 in 2025-04 would overflow, so the merged amount saturates at max.
    b.setAssigned(Month{2025, 4}, a, std::numeric_limits<Amount>::max());
    b.setAssigned(Month{2025, 4}, target, 1);
    auto split = line(bank, -10);
    split.splits = {Split{Uuid::random(), a, -4, ""}, Split{Uuid::random(), other, -6, ""}};
    // The third argument to line sets the line's category. The split line has one split on a and
    // one on other, and only the first one should be moved.
    b.transactions = {line(bank, -1, a), split};
    b.scheduled.push_back(Scheduled{});
    b.scheduled[0].categoryID = a;
    b.payeeCategory["shop"] = a;

    b.deleteCategory(a, target);
    EXPECT_EQ(b.category(a), nullptr);
    EXPECT_EQ(b.assignedAmount(Month{2025, 1}, target), 500);
    EXPECT_EQ(b.assignedAmount(Month{2025, 2}, target), 50);
    EXPECT_EQ(b.assigned.at("2025-03").at(target.text()), 0);
    EXPECT_EQ(b.assignedAmount(Month{2025, 4}, target), std::numeric_limits<Amount>::max()); // saturates
    // After the merge no entry is left under a's key, even in a month where target already had
    // money.
    EXPECT_EQ(b.assigned.at("2025-01").count(a.text()), 0u);
    EXPECT_EQ(b.transactions[0].categoryID, target);
    EXPECT_EQ(b.transactions[1].splits[0].categoryID, target);
    EXPECT_EQ(b.transactions[1].splits[1].categoryID, other);
    EXPECT_EQ(b.scheduled[0].categoryID, target);
    EXPECT_EQ(b.payeeCategory.at("shop"), target);
}

// Runs once with no target and once with toAssign. In both cases the assigned money is dropped,
// not added to toAssign, and the lines take the given target: none, or income.
TEST(Categories, DeleteWithoutTargetOrIntoToAssignDropsTheMoney)
{
    for (const std::optional<Uuid> target : {std::optional<Uuid>{}, std::optional<Uuid>{BudgetCategory::toAssign}}) {
        Budget b = Budget::starter("USD");
        const Uuid bank = addAccount(b, "Bank");
        const Uuid a = b.categories[0].id;
        b.setAssigned(Month{2025, 1}, a, 300);
        b.transactions = {line(bank, -1, a)};
        b.payeeCategory["shop"] = a;
        b.deleteCategory(a, target);
        EXPECT_EQ(b.category(a), nullptr);
        EXPECT_EQ(b.transactions[0].categoryID, target);
        EXPECT_TRUE(b.assigned.at("2025-01").empty());
        EXPECT_EQ(b.assignedAmount(Month{2025, 1}, BudgetCategory::toAssign), 0);
        // With toAssign the payee memory is pointed at it. With no target the entry is removed.
        if (target)
            EXPECT_EQ(b.payeeCategory.at("shop"), BudgetCategory::toAssign);
        else
            EXPECT_TRUE(b.payeeCategory.empty());
    }
}

TEST(Groups, DeleteMovesEveryCategoryAndKeepsTheirPlaces)
{
    Budget b = Budget::starter("USD");
    // The starter's first group, Bills, holds its first six categories, so all six must move.
    const Uuid bills = b.groups[0].id, fun = b.groups[3].id;
    b.categories[2].hidden = true;
    const auto before = b.categories;
    b.deleteGroup(bills, fun);
    ASSERT_EQ(b.groups.size(), 3u);
    EXPECT_EQ(b.group(bills), nullptr);
    // The moved categories keep their places in the list and their own settings, such as the
    // hidden flag set above.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(b.categories[i].id, before[i].id);
        EXPECT_EQ(b.categories[i].groupID, fun);
    }
    EXPECT_TRUE(b.categories[2].hidden);
}

// ---- Texts taken in

// One bad byte typed or pasted in would make every later save fail: normalizing,
// the step every change ends in, makes every text of the budget valid UTF-8 (one
// U+FFFD per ill-formed part), the keys of its tables included, whatever set it.
TEST(Texts, NormalizingMakesEveryTextOfTheBudgetValidSoItCanBeSaved)
{
    // A cut character, a stray byte, an encoded surrogate, a cut emoji.
    const std::string bad = "Caf\xC3 \xFF\xED\xA0\x80 \xF0\x9F\x98 ok";
    // Four ill-formed parts in bad, so four U+FFFD in good.
    const std::string good = "Caf\uFFFD \uFFFD\uFFFD\uFFFD\uFFFD \uFFFD ok";
    Budget b = Budget::starter("USD");
    b.name = bad;
    // A card with a bad name makes normalize create a payment category named after the repaired
    // account name.
    const Uuid card = addAccount(b, bad, AccountKind::creditCard);
    const CategoryGroup group = b.addGroup(bad);
    Transaction t = line(card, -1000);
    t.payee = bad;
    t.memo = bad;
    t.splits = {{Uuid::random(), std::nullopt, -400, bad}, {Uuid::random(), std::nullopt, -600, "fine"}};
    t.importKey = bad;
    b.transactions.push_back(t);
    Scheduled s;
    s.accountID = card;
    s.payee = bad;
    s.memo = bad;
    s.next = dayOf(2025, 4, 1);
    b.scheduled.push_back(s);
    CSVMapping mapping;
    mapping.dateColumn = bad;
    mapping.memoColumn = bad;
    b.csvMappings[bad] = mapping;
    b.payeeCategory[bad] = group.id;
    b.payeeCategory[good] = BudgetCategory::toAssign; // the mended key is taken: the entry there stays
    // A bad key in an inner table of assigned, mended like the outer keys.
    b.assigned["2025-03"][bad] = 5;

    b.normalize();
    EXPECT_EQ(b.name, good);
    EXPECT_EQ(b.accounts.back().name, good);
    ASSERT_NE(b.paymentCategory(card), nullptr);
    EXPECT_EQ(b.paymentCategory(card)->name, good);
    EXPECT_EQ(b.groups.back().name, good);
    const Transaction& stored = b.transactions.back();
    EXPECT_EQ(stored.payee, good);
    EXPECT_EQ(stored.memo, good);
    EXPECT_EQ(stored.splits.front().memo, good);
    EXPECT_EQ(stored.importKey, good);
    EXPECT_EQ(b.scheduled.back().payee, good);
    EXPECT_EQ(b.scheduled.back().memo, good);
    ASSERT_EQ(b.csvMappings.count(good), 1u);
    EXPECT_EQ(b.csvMappings[good].dateColumn, good);
    EXPECT_EQ(b.csvMappings[good].memoColumn, good);
    // Mending the bad key produces good, which is already taken. The existing toAssign entry wins,
    // and the group id stored under bad is dropped.
    EXPECT_EQ(b.payeeCategory, (std::map<std::string, Uuid>{{good, BudgetCategory::toAssign}}));
    EXPECT_EQ(b.assigned["2025-03"], (std::map<std::string, Amount>{{good, 5}}));
    // encode throws std::invalid_argument on ill-formed text, so this shows nothing ill-formed was
    // left behind.
    EXPECT_NO_THROW(BudgetCodec::encode(b));

    // Well-formed text, U+FFFD written as such included, is kept byte for byte.
    b.renameAccount(card, "\u00E9t\u00E9 \uFFFD \U0001F600");
    b.normalize();
    EXPECT_EQ(b.accounts.back().name, "\u00E9t\u00E9 \uFFFD \U0001F600");
}
