/*
 * Tests that TransactionRow turns a Transaction and a Budget into display text: the category label
 * and warning flag, payee, identifier, account label, formatted date, and the cleared-state
 * symbol, tint and title. Each test first builds a small budget with BudgetBuilder, because the
 * category and account text look up IDs in it and fall back to fixed wording when an ID is not
 * found.
 */
#include "ui/transactions/TransactionRow.h"

#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

TEST(TransactionRow, CategoryTextNamesTransfersOpeningsSplitsAndCategories)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Bank");
    const Uuid wallet = b.account("Wallet", AccountKind::cash);
    const Uuid groceries = b.category("Everyday", "Groceries");
    const Budget budget = b.build();
    // Every case is tied to the Bank account, so only the amount and the fields set afterwards
    // differ between cases.
    const auto line = [&](Amount amount) {
        Transaction t;
        t.accountID = bank;
        t.amount = amount;
        return t;
    };
    struct Case {
        const char* name;
        Transaction t;
        std::string text;
        bool warns;
    };
    std::vector<Case> cases;
    Transaction out = line(-5'000);
    out.transferAccountID = wallet;
    cases.push_back({"money out", out, "Transfer to Wallet", false});
    Transaction in = line(5'000);
    in.transferAccountID = wallet;
    cases.push_back({"money in", in, "Transfer from Wallet", false});
    Transaction zero = line(0);
    zero.transferAccountID = wallet;
    // The expected text shows that a zero amount reads "from", so only a negative amount reads as
    // money going out.
    cases.push_back({"zero", zero, "Transfer from Wallet", false});
    Transaction gone = line(-5'000);
    gone.transferAccountID = Uuid::random();
    // A random ID matches no account in the budget, so the expected text uses the word "account"
    // instead of an account name.
    cases.push_back({"other account gone", gone, "Transfer to account", false});
    Transaction opening = line(10'000);
    opening.startingBalance = true;
    opening.categoryID = groceries;
    // The category is set as well, and the expected text shows the starting-balance label is
    // chosen over the category name.
    cases.push_back({"starting balance", opening, "Starting balance", false});
    Transaction plain = line(-1'000);
    plain.categoryID = groceries;
    cases.push_back({"category", plain, "Groceries", false});
    // Only this case and the split with an uncategorised part expect warns() to be true.
    cases.push_back({"no category", line(-1'000), "Needs a category", true});
    Transaction income = line(1'000);
    income.categoryID = BudgetCategory::toAssign;
    cases.push_back({"income", income, "To assign (income)", false});
    Transaction removed = line(-1'000);
    removed.categoryID = Uuid::random();
    cases.push_back({"removed category", removed, "Deleted category", false});
    Transaction split = line(-3'000);
    // Two parts have a category and one has nullopt. The expected "Split (3)" counts all three
    // parts, and the one missing category is enough to make the row warn.
    split.splits = {Split{Uuid::random(), groceries, -1'000, ""}, Split{Uuid::random(), groceries, -1'000, ""},
                    Split{Uuid::random(), std::nullopt, -1'000, ""}};
    cases.push_back({"split with a part to file", split, "Split (3)", true});
    for (const Case& c : cases) {
        // The second constructor argument has no effect on category text here; the second test
        // shows it decides whether accountText shows the account.
        const TransactionRow row(c.t, false);
        EXPECT_EQ(row.categoryText(budget), c.text) << c.name;
        EXPECT_EQ(row.warns(), c.warns) << c.name;
    }
}

TEST(TransactionRow, ShowsPayeeIdentifierAccountAndClearedState)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Bank");
    const Budget budget = b.build();
    Transaction t;
    t.accountID = bank;
    t.date = dayOf(2025, 3, 7);
    EXPECT_EQ(TransactionRow(t, true).payee(), "No payee");
    // With no payee set, the identifier is "txn-" followed by the empty payee, while payee() shows
    // "No payee".
    EXPECT_EQ(TransactionRow(t, true).identifier(), "txn-");
    EXPECT_EQ(TransactionRow(t, true).accountText(budget), "· Bank");
    // With the second argument false, the account text is empty even for an account that exists in
    // the budget.
    EXPECT_EQ(TransactionRow(t, false).accountText(budget), "");
    EXPECT_EQ(TransactionRow(t, true).date(DayText("en_US", DayText::Style::dayMonthYear)), "Mar 7, 2025");
    t.payee = "Corner shop";
    EXPECT_EQ(TransactionRow(t, true).identifier(), "txn-Corner shop");
    t.accountID = Uuid::random();
    // An account ID missing from the budget gives empty text even when the second argument is
    // true.
    EXPECT_EQ(TransactionRow(t, true).accountText(budget), "");

    struct Case {
        Cleared state;
        std::string_view symbol;
        TransactionRow::Tint tint;
        std::string_view title;
    };
    // Each cleared state maps to its own symbol name and title; only the uncleared state uses the
    // faded accent tint.
    for (const Case& c : {Case{Cleared::uncleared, "circle", TransactionRow::Tint::fadedAccent, "Not cleared"},
                          Case{Cleared::cleared, "checkmark.circle.fill", TransactionRow::Tint::positive, "Cleared"},
                          Case{Cleared::reconciled, "lock.circle.fill", TransactionRow::Tint::positive, "Reconciled"}}) {
        t.cleared = c.state;
        const TransactionRow row(t, false);
        EXPECT_EQ(row.clearedSymbol(), c.symbol);
        EXPECT_EQ(row.clearedTint(), c.tint);
        EXPECT_EQ(row.clearedTitle(), c.title);
    }
}
