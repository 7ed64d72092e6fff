/*
 * Tests of the budget's assigned amounts and of its transaction list: adding, updating and
 * deleting plain lines and transfers. A transfer is kept as two halves, a source line in one
 * account and a mirror line in the other with the opposite amount, and both halves share one
 * transferID. The tests check three things: adding stores the two halves next to each other;
 * updating either half rebuilds the other half at the end of the list; deleting either half
 * removes both. The line, transfer and addAccount helpers build the inputs, and each test starts
 * from a fresh starter budget in USD.
 */
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Each test gets its own budget with three added accounts, so tests never see each other's lines.
struct Transactions : ::testing::Test {
    Budget b = Budget::starter("USD");
    Uuid a = addAccount(b, "Checking");
    Uuid bAcct = addAccount(b, "Savings");
    Uuid c = addAccount(b, "Cash");
    // Both categories are picked by their position in the starter list, so they depend on the
    // order Budget::starter gives its categories.
    Uuid groceries = b.categories[6].id;
    Uuid household = b.categories[9].id;
};

// Every split gets a fresh random id, so two splits built with the same arguments are still
// distinct.
Split part(std::optional<Uuid> category, Amount amount, std::string memo = "")
{
    return Split{Uuid::random(), category, amount, std::move(memo)};
}

} // namespace

// Amounts are kept per month key and category text. Setting an amount to 0 erases its entry, and
// the month's map goes away with its last entry, yet assignedAmount still reads 0. Assigning to
// toAssign stores nothing at all.
TEST(Assigned, ZeroRemovesTheEntryAndAnEmptiedMonthAndToAssignIsRefused)
{
    Budget b = Budget::starter("USD");
    const Uuid x = b.categories[0].id, y = b.categories[1].id;
    b.setAssigned(jan, x, 1500);
    b.setAssigned(jan, y, 10);
    EXPECT_EQ(b.assignedAmount(jan, x), 1500);
    EXPECT_EQ(b.assigned.at("2025-01").at(x.text()), 1500);
    b.setAssigned(jan, x, 0);
    EXPECT_EQ(b.assigned.at("2025-01").count(x.text()), 0u);
    b.setAssigned(jan, y, 0);
    EXPECT_EQ(b.assigned.count("2025-01"), 0u);
    EXPECT_EQ(b.assignedAmount(jan, y), 0);
    b.setAssigned(jan, BudgetCategory::toAssign, 500);
    EXPECT_TRUE(b.assigned.empty());
}

TEST_F(Transactions, AddCleansCategoriesSplitsAndPayee)
{
    struct Case {
        const char* what;
        Transaction given;
        std::optional<Uuid> category;
        std::size_t splits;
        std::string payee;
        std::string memo;
    };
    // The payee is expected to be trimmed of surrounding whitespace. A single split is folded into
    // the line: its category replaces household, and the line memo wins over the split memo.
    Transaction one = line(a, -100, household, " \tMarket\n");
    one.memo = "line memo";
    one.splits = {part(groceries, -40, "split memo")};
    // The three splits (-50, -30, -20) sum to the line's -100. They are kept, and the line loses
    // its own category.
    Transaction three = line(a, -100, household);
    three.splits = {part(groceries, -50), part(household, -30), part(std::nullopt, -20)};
    // A transfer from an account to itself cannot stand, so it is stored as a plain line. Its
    // category and both splits are dropped, but the generated payee remains.
    Transaction toSelf = transfer(a, a, -100);
    toSelf.categoryID = groceries;
    toSelf.splits = {part(groceries, -50), part(household, -50)};
    // When the other account is unknown, the line is stored as plain, and the expected payee
    // differs from the one given here.
    Transaction toNowhere = transfer(a, Uuid::random(), -100, "Transfer: old name");

    const Case cases[] = {
        {"one split becomes the line's category", one, groceries, 0, "Market", "line memo"},
        {"several splits leave no own category", three, std::nullopt, 3, "Shop", ""},
        {"a transfer to its own account becomes plain", toSelf, std::nullopt, 0, "Transfer: Checking", "move"},
        {"a transfer to an unknown account becomes plain", toNowhere, std::nullopt, 0, "Transfer: account", "move"},
    };
    for (const auto& c : cases) {
        // Each case is added to a copy, so the list always holds exactly that one line.
        Budget copy = b;
        copy.addTransaction(c.given);
        ASSERT_EQ(copy.transactions.size(), 1u) << c.what;
        const auto& t = copy.transactions[0];
        EXPECT_EQ(t.id, c.given.id) << c.what;
        EXPECT_EQ(t.amount, -100) << c.what;
        EXPECT_EQ(t.categoryID, c.category) << c.what;
        EXPECT_EQ(t.splits.size(), c.splits) << c.what;
        EXPECT_EQ(t.payee, c.payee) << c.what;
        EXPECT_EQ(t.memo, c.memo) << c.what;
        EXPECT_FALSE(t.transferAccountID) << c.what;
        EXPECT_FALSE(t.transferID) << c.what;
    }
}

TEST_F(Transactions, AddTransferStoresBothHalvesTogether)
{
    // The plain line comes first, so the two halves must land at indices 1 and 2, in the order
    // source then mirror.
    b.addTransaction(line(c, -1));
    Transaction source = transfer(a, bAcct, -100);
    source.categoryID = groceries;
    source.cleared = Cleared::cleared;
    b.addTransaction(source);
    ASSERT_EQ(b.transactions.size(), 3u);
    const auto& from = b.transactions[1];
    const auto& to = b.transactions[2];
    // The source keeps its id and cleared state and loses its category. The mirror gets a new id,
    // the negated amount (-100 becomes 100), the same date and memo, the uncleared state, a link
    // back to account a, and the shared transferID.
    EXPECT_EQ(from.id, source.id);
    EXPECT_EQ(from.payee, "Transfer: Savings");
    EXPECT_FALSE(from.categoryID);
    EXPECT_EQ(from.cleared, Cleared::cleared);
    ASSERT_TRUE(from.transferID);
    EXPECT_NE(to.id, from.id);
    EXPECT_EQ(to.accountID, bAcct);
    EXPECT_EQ(to.amount, 100);
    EXPECT_EQ(to.payee, "Transfer: Checking");
    EXPECT_EQ(to.date, from.date);
    EXPECT_EQ(to.memo, "move");
    EXPECT_EQ(to.cleared, Cleared::uncleared);
    EXPECT_EQ(to.transferAccountID, a);
    EXPECT_EQ(to.transferID, from.transferID);
    EXPECT_FALSE(to.categoryID);
    // Transfers teach no payee-to-category pairing.
    EXPECT_TRUE(b.payeeCategory.empty());

    // A payee that is given is trimmed and kept on the source only; the mirror still gets its
    // generated payee.
    b.addTransaction(transfer(a, bAcct, -5, "  Rent share "));
    EXPECT_EQ(b.transactions[3].payee, "Rent share");
    EXPECT_EQ(b.transactions[4].payee, "Transfer: Checking");
}

TEST_F(Transactions, UpdateRebuildsTheOtherHalfKeepingItsIdAndStateInTheSameAccount)
{
    b.addTransaction(transfer(a, bAcct, -100));
    b.addTransaction(line(c, -1));
    // After the two adds, indices 0 and 1 hold the halves and index 2 holds the plain line.
    const Uuid source = b.transactions[0].id, mirrorID = b.transactions[1].id, pair = *b.transactions[0].transferID;
    b.setCleared(mirrorID, Cleared::reconciled);
    EXPECT_EQ(b.transactions[0].cleared, Cleared::uncleared); // one half only

    Transaction edit = b.transactions[0];
    edit.amount = -120;
    // The old mirror is removed and rebuilt at the end of the list. Because it stays in the same
    // account, it keeps its id, its reconciled state and the pair's transferID, and its amount
    // follows the edit: -120 gives 120.
    b.updateTransaction(edit);
    ASSERT_EQ(b.transactions.size(), 3u);
    EXPECT_EQ(b.transactions[0].id, source);
    EXPECT_EQ(b.transactions[0].amount, -120);
    const auto& rebuilt = b.transactions[2];
    EXPECT_EQ(rebuilt.id, mirrorID);
    EXPECT_EQ(rebuilt.amount, 120);
    EXPECT_EQ(rebuilt.cleared, Cleared::reconciled);
    EXPECT_EQ(rebuilt.transferID, pair);

    edit = b.transactions[0];
    // When the transfer points to another account, the rebuilt mirror is a new line: it gets a new
    // id and the uncleared state, but still carries the same transferID. The source's payee is
    // generated again.
    edit.transferAccountID = c;
    b.updateTransaction(edit);
    ASSERT_EQ(b.transactions.size(), 3u);
    EXPECT_EQ(b.transactions[0].payee, "Transfer: Cash");
    EXPECT_EQ(b.transactions[0].transferID, pair);
    const auto& moved = b.transactions[2];
    EXPECT_EQ(moved.accountID, c);
    EXPECT_NE(moved.id, mirrorID);
    EXPECT_EQ(moved.cleared, Cleared::uncleared);
    EXPECT_EQ(moved.transferID, pair);
}

TEST_F(Transactions, UpdateFindsTheEditedLineAgainAfterItsPartnerIsRemoved)
{
    // Editing the mirror half: the source before it goes first, which shifts the list.
    b.addTransaction(transfer(a, bAcct, -100, "Savings plan"));
    b.addTransaction(line(c, -1, groceries, "Bakery"));
    Transaction mirrorHalf = b.transactions[1];
    const Uuid sourceID = b.transactions[0].id;
    mirrorHalf.amount = 70;
    mirrorHalf.payee = "From checking";
    // The source, which sits before the edited line, is removed first. The edited line must still
    // be found after that shift; it then acts as the source, and the old source is appended as its
    // mirror (70 becomes -70).
    b.updateTransaction(mirrorHalf);

    ASSERT_EQ(b.transactions.size(), 3u);
    EXPECT_EQ(b.transactions[0].id, mirrorHalf.id);
    EXPECT_EQ(b.transactions[0].amount, 70);
    EXPECT_EQ(b.transactions[0].payee, "From checking");
    EXPECT_EQ(b.transactions[1].payee, "Bakery");
    EXPECT_EQ(b.transactions[1].amount, -1);
    // The former source is rebuilt as the mirror, with the generated payee.
    EXPECT_EQ(b.transactions[2].id, sourceID);
    EXPECT_EQ(b.transactions[2].accountID, a);
    EXPECT_EQ(b.transactions[2].amount, -70);
    EXPECT_EQ(b.transactions[2].payee, "Transfer: Savings");
}

TEST_F(Transactions, UpdateIntoAPlainLineRemovesTheOtherHalfAndUnknownIdsChangeNothing)
{
    b.addTransaction(transfer(a, bAcct, -100));
    Transaction edit = b.transactions[0];
    // Without a target account, the mirror is removed, the transferID is cleared, and the payee
    // "Market" is learned under the lowercase key "market".
    edit.transferAccountID.reset();
    edit.categoryID = groceries;
    edit.payee = "Market";
    b.updateTransaction(edit);
    ASSERT_EQ(b.transactions.size(), 1u);
    EXPECT_FALSE(b.transactions[0].transferID);
    EXPECT_EQ(b.transactions[0].categoryID, groceries);
    EXPECT_EQ(b.payeeCategory.at("market"), groceries);

    const auto before = b.transactions;
    // Updating an id that is not in the list changes nothing and teaches nothing.
    b.updateTransaction(line(a, -3, groceries, "Elsewhere"));
    EXPECT_EQ(b.transactions, before);
    EXPECT_EQ(b.payeeCategory.count("elsewhere"), 0u);
}

TEST_F(Transactions, DeletingEitherHalfRemovesBoth)
{
    for (int half = 0; half < 2; ++half) {
        Budget copy = b;
        copy.addTransaction(line(c, -1));
        copy.addTransaction(transfer(a, bAcct, -100));
        copy.addTransaction(line(c, -2));
        // The loop deletes the source (half 0) and then the mirror (half 1). Either way, the plain
        // lines -1 and -2 remain, in order.
        copy.deleteTransaction(copy.transactions[1 + half].id);
        ASSERT_EQ(copy.transactions.size(), 2u);
        EXPECT_EQ(copy.transactions[0].amount, -1);
        EXPECT_EQ(copy.transactions[1].amount, -2);
    }
    b.addTransaction(line(c, -1));
    // Deleting an unknown id is a no-op.
    b.deleteTransaction(Uuid::random());
    EXPECT_EQ(b.transactions.size(), 1u);
    b.deleteTransaction(b.transactions[0].id);
    EXPECT_TRUE(b.transactions.empty());
}
