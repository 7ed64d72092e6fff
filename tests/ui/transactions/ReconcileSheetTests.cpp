/*
 * Tests ReconcileSheet, the sheet that compares a typed statement balance with an account's
 * cleared balance. statementValue parses the typed text, with the owed switch deciding the sign
 * for credit cards. difference subtracts the cleared balance from it and is empty when either
 * value is missing or out of range. finish marks the cleared lines reconciled and, when asked,
 * adds an adjustment line in one store change; it refuses when the sums leave the range. The last
 * test ties the footer's hint to the title of the register's mark-cleared item.
 */
#include "ui/transactions/ReconcileSheet.h"
#include "ui/transactions/RegisterView.h"

#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zentavo;
using namespace zentavo::testing;

TEST(ReconcileSheet, ReadsTheStatementAsTheAccountKindMeansIt)
{
    BudgetBuilder b;
    b.account("Bank");
    b.account("Visa", AccountKind::creditCard);
    ScreenFixture f(b.build());
    struct Case {
        const char* account;
        const char* typed;
        bool owed;
        std::optional<Amount> value;
    };
    // For the card, the owed switch sets the sign whatever sign is typed: owed gives -250'000 for
    // "250.00" and for "-250.00". Empty or unreadable text gives no value, and then no difference
    // either.
    for (const Case& c : std::vector<Case>{{"Visa", "250.00", true, -250'000},
                                           {"Visa", "-250.00", true, -250'000},
                                           {"Visa", "250.00", false, 250'000},
                                           {"Bank", "-30.00", true, -30'000},
                                           {"Bank", "30", false, 30'000},
                                           {"Bank", "", true, std::nullopt},
                                           {"Bank", "thirty", true, std::nullopt}}) {
        ReconcileSheet sheet(*f.context, f.account(c.account));
        sheet.statement = c.typed;
        sheet.owed = c.owed;
        EXPECT_EQ(sheet.statementValue(), c.value) << c.account << " " << c.typed;
        EXPECT_EQ(sheet.showsOwedSwitch(), std::string(c.account) == "Visa");
        EXPECT_EQ(sheet.difference().has_value(), c.value.has_value());
    }
}

TEST(ReconcileSheet, MatchingBalanceLocksTheClearedLinesWithoutAnAdjustment)
{
    BudgetBuilder b;
    b.account("Bank");
    b.line("Bank", dayOf(2025, 3, 1), 100'000, "To assign", "Pay", Cleared::cleared);
    b.line("Bank", dayOf(2025, 3, 2), -20'000, "To assign", "Shop", Cleared::reconciled);
    b.line("Bank", dayOf(2025, 3, 3), -5'000, "To assign", "Later");
    ScreenFixture f(b.build());
    ReconcileSheet sheet(*f.context, f.account("Bank"));
    EXPECT_EQ(sheet.title(), "Reconcile Bank");
    // Cleared and reconciled lines both count toward the balance: 100'000 - 20'000 = 80'000,
    // leaving out the uncleared -5'000.
    EXPECT_EQ(sheet.clearedBalance(), 80'000);
    sheet.statement = "80.00";
    EXPECT_EQ(sheet.difference(), 0);
    EXPECT_TRUE(sheet.matches());
    EXPECT_EQ(sheet.outcome(), "");
    // With no adjustment, finish only turns cleared lines into reconciled ones and sets
    // lastReconciled. It uses the same date the adjustment line gets in the next test.
    EXPECT_TRUE(sheet.finish(*sheet.statementValue(), false));
    EXPECT_EQ(sheet.outcome(), "Reconciled: the cleared lines are locked.");
    ASSERT_EQ(f.budget().transactions.size(), 3u);
    EXPECT_EQ(f.budget().transactions[0].cleared, Cleared::reconciled);
    EXPECT_EQ(f.budget().transactions[1].cleared, Cleared::reconciled);
    EXPECT_EQ(f.budget().transactions[2].cleared, Cleared::uncleared);
    EXPECT_EQ(f.budget().accounts[0].lastReconciled, dayOf(2025, 3, 7));

    // A typed 0 with no cleared lines matches.
    BudgetBuilder empty;
    empty.account("Bank");
    ScreenFixture g(empty.build());
    ReconcileSheet zero(*g.context, g.account("Bank"));
    // Zero typed against a balance of zero gives a difference of 0.
    zero.statement = "0";
    EXPECT_TRUE(zero.matches());
}

TEST(ReconcileSheet, AdjustmentLineMakesTheClearedBalanceTheStatements)
{
    BudgetBuilder b;
    b.account("Bank");
    b.line("Bank", dayOf(2025, 3, 1), 100'000, "To assign", "Pay", Cleared::cleared);
    ScreenFixture f(b.build());
    ReconcileSheet sheet(*f.context, f.account("Bank"));
    sheet.statement = "87.66";
    // The difference is the statement minus the cleared balance: 87'660 - 100'000 = -12'340.
    EXPECT_EQ(sheet.difference(), -12'340);
    EXPECT_FALSE(sheet.matches());
    EXPECT_EQ(sheet.adjustTitle(), "Add an adjustment of -$12.34 and finish");
    EXPECT_EQ(sheet.problem(), "");
    const auto revision = f.store->revision();
    // The adjustment line and the locking are one store change, so the revision rises by one.
    EXPECT_TRUE(sheet.finish(*sheet.statementValue(), true));
    EXPECT_EQ(sheet.outcome(), "Reconciled with an adjustment of -$12.34: the cleared lines are locked.");
    EXPECT_EQ(f.store->revision(), revision + 1);
    ASSERT_EQ(f.budget().transactions.size(), 2u);
    const Transaction& adjustment = f.budget().transactions[1];
    EXPECT_EQ(adjustment.payee, "Reconciliation adjustment");
    EXPECT_EQ(adjustment.amount, -12'340);
    EXPECT_EQ(adjustment.categoryID, BudgetCategory::toAssign);
    EXPECT_EQ(adjustment.cleared, Cleared::reconciled);
    EXPECT_EQ(adjustment.date, dayOf(2025, 3, 7));
    // With the reconciled adjustment counted, the cleared balance is 100'000 - 12'340 = 87'660,
    // the statement's value.
    EXPECT_EQ(sheet.clearedBalance(), 87'660);
}

// The result read with the fields: the difference as it stands, that they
// match, the problem, or nothing while the typed text is no balance.
TEST(ReconcileSheet, ResultNoteSaysTheDifferenceOrTheProblem)
{
    BudgetBuilder b;
    b.account("Bank");
    b.line("Bank", dayOf(2025, 3, 1), 100'000, "To assign", "Pay", Cleared::cleared);
    ScreenFixture f(b.build());
    ReconcileSheet sheet(*f.context, f.account("Bank"));
    struct Case {
        const char* typed;
        const char* note;
    };
    // Empty or unreadable text gives an empty note. 112.5 gives 112'500 - 100'000 = 12'500, shown
    // as "$12.50"; "100" gives zero and the match sentence.
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"abc", ""},
                                           {"87.66", "Difference -$12.34"},
                                           {"112.5", "Difference $12.50"},
                                           {"100", "Difference $0.00. They match."}}) {
        sheet.statement = c.typed;
        EXPECT_EQ(sheet.resultNote(), c.note) << c.typed;
    }

    BudgetBuilder far;
    far.account("Bank");
    // A cleared line near the lowest amount makes the subtraction overflow for the large typed
    // balance, so difference is empty and the note explains why.
    far.line("Bank", dayOf(2025, 3, 1), std::numeric_limits<Amount>::min() + 1'000'000, "To assign", "Big",
             Cleared::cleared);
    ScreenFixture g(far.build());
    ReconcileSheet outOfRange(*g.context, g.account("Bank"));
    outOfRange.statement = "99999999999999";
    ASSERT_FALSE(outOfRange.difference());
    EXPECT_EQ(outOfRange.resultNote(), "That balance is too large to reconcile against this account.");
}

// A typed balance whose difference, or whose adjustment added to the account,
// leaves the range of amounts is refused as a whole.
TEST(ReconcileSheet, SumsOutOfRangeShowAProblemAndSaveNothing)
{
    constexpr Amount huge = std::numeric_limits<Amount>::max() - 1'000'000;
    struct Case {
        const char* name;
        Amount line;
        Cleared state;
        const char* typed;
    };
    // First case: the difference itself overflows. Second: the uncleared line keeps the cleared
    // balance at 0 so the difference fits, but adding the adjustment to the account's huge balance
    // would not. Third: the typed negative value minus the huge cleared balance falls below the
    // lowest amount.
    for (const Case& c : std::vector<Case>{{"difference", -huge, Cleared::cleared, "99999999999999"},
                                           {"balance with the adjustment", huge, Cleared::uncleared, "99999999999999"},
                                           {"adjustment below the range", huge, Cleared::cleared, "-99999999999999"}}) {
        BudgetBuilder b;
        b.account("Bank");
        b.line("Bank", dayOf(2025, 3, 1), c.line, "To assign", "Big", c.state);
        ScreenFixture f(b.build());
        ReconcileSheet sheet(*f.context, f.account("Bank"));
        sheet.statement = c.typed;
        ASSERT_TRUE(sheet.statementValue()) << c.name;
        EXPECT_FALSE(sheet.difference()) << c.name;
        EXPECT_EQ(sheet.problem(), "That balance is too large to reconcile against this account.") << c.name;
        const auto revision = f.store->revision();
        // A refused finish returns false and leaves the store untouched: the revision, the lines
        // and lastReconciled stay as they were.
        EXPECT_FALSE(sheet.finish(*sheet.statementValue(), true)) << c.name;
        EXPECT_EQ(f.store->revision(), revision) << c.name;
        EXPECT_EQ(f.budget().transactions.size(), 1u) << c.name;
        EXPECT_FALSE(f.budget().accounts[0].lastReconciled) << c.name;
    }
}

// The hint used to send the user to swipe or tap a circle, which this app does
// not offer: it names the line menu's item and the editor's switch instead.
TEST(ReconcileSheet, TheHintNamesTheWaysToMarkALineCleared)
{
    EXPECT_EQ(ReconcileSheet::footer(),
              "Mark the lines that appear on your statement as cleared (\u201cMark cleared\u201d in a line's context "
              "menu, or the \u201cCleared (shows on the bank statement)\u201d switch in its editor), then enter the "
              "statement's balance.");
    Transaction uncleared;
    uncleared.cleared = Cleared::uncleared;
    // The footer must contain the exact title RegisterView gives the mark-cleared item for an
    // uncleared line, so a change to that title has to be made in the footer too.
    EXPECT_NE(ReconcileSheet::footer().find(RegisterView::markClearedTitle(uncleared)), std::string_view::npos);
}
