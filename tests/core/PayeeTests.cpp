/*
 * Checks the budget's payee memory and reconciliation. It covers how addTransaction records a
 * category per payee key in payeeCategory, and how suggestedCategory picks a category for typed
 * text by exact key and then by a single prefix match. It also covers how payeeSuggestions ranks
 * past payees read straight from transactions, and how reconcile settles an account's cleared
 * lines against a statement balance. Every test starts from the Memory fixture.
 */
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Starter budget with two added accounts. Groceries and household are taken by position in the
// starter's category list, so these tests depend on that order.
struct Memory : ::testing::Test {
    Budget b = Budget::starter("USD");
    Uuid bank = addAccount(b, "Bank");
    Uuid other = addAccount(b, "Other");
    Uuid groceries = b.categories[6].id;
    Uuid household = b.categories[9].id;
};

} // namespace

TEST_F(Memory, RemembersTheLastPlainCategorisedLinePerLowerCasedPayee)
{
    // Both spellings trim and lower-case to "corner shop". The second line therefore replaces the
    // first, leaving one key that points at household.
    b.addTransaction(line(bank, -1, groceries, "Corner Shop"));
    b.addTransaction(line(bank, -1, household, " corner shop "));
    EXPECT_EQ(b.payeeCategory, (std::map<std::string, Uuid>{{"corner shop", household}}));

    // None of these five lines may change the memory. A split has no single category. A
    // starting-balance line and a transfer are passed over even with a category set. A line with
    // no category has nothing to record, and a payee of only spaces trims to nothing.
    Transaction split = line(bank, -2, std::nullopt, "Split");
    split.splits = {Split{Uuid::random(), groceries, -1, ""}, Split{Uuid::random(), household, -1, ""}};
    Transaction start = line(bank, 5, groceries, "Opening");
    start.startingBalance = true;
    Transaction toTransfer = transfer(bank, other, -3, "Moved");
    toTransfer.categoryID = groceries;
    for (const auto& t : {split, start, toTransfer, line(bank, -1, std::nullopt, "Nothing"), line(bank, -1, groceries, " ")})
        b.addTransaction(t);
    EXPECT_EQ(b.payeeCategory.size(), 1u);

    // toAssign is remembered like any category, so income payees get a suggestion too.
    b.addTransaction(line(bank, 100, BudgetCategory::toAssign, "Employer"));
    EXPECT_EQ(b.payeeCategory.at("employer"), BudgetCategory::toAssign);
}

TEST_F(Memory, KeysFollowTheLocaleFreeLowerCaseAndComposedForm)
{
    b.addTransaction(line(bank, -1, groceries, "CAFE\u0301 \u0130STANBUL")); // decomposed é, dotted capital I
    EXPECT_EQ(b.payeeCategory.begin()->first, "caf\u00E9 i\u0307stanbul");
    // The composed spelling normalises to the same key as the decomposed one, so the map keeps one
    // entry and household replaces groceries.
    b.addTransaction(line(bank, -1, household, "Caf\u00E9 \u0130stanbul"));
    EXPECT_EQ(b.payeeCategory.size(), 1u);
    EXPECT_EQ(b.suggestedCategory("cafe\u0301 i\u0307stanbul"), household);
}

TEST_F(Memory, AKeyAFileWroteDecomposedIsOnePayeeWithItsComposedForm)
{
    // A key loaded in decomposed form still matches a composed lookup. After "Café" is saved
    // again, "caf" finds one prefix match, so the old and new spellings are one entry.
    b.payeeCategory = {{"cafe\u0301", groceries}};
    EXPECT_EQ(b.suggestedCategory("Caf\u00E9"), groceries);
    b.addTransaction(line(bank, -1, household, "Caf\u00E9")); // saved again, now in Household
    EXPECT_EQ(b.suggestedCategory("CAF\u00C9"), household);
    EXPECT_EQ(b.suggestedCategory("caf"), household);
}

TEST_F(Memory, SuggestsByExactKeyThenByASinglePrefixMatch)
{
    const Uuid removed = Uuid::random();
    b.payeeCategory = {{"corner shop", groceries}, {"cornwall rail", household},
                       {"employer", BudgetCategory::toAssign}, {"gone", removed}, {"gone fishing", household},
                       {"lost", removed}, {"caf\u00E9", groceries}};
    struct Case {
        const char* typed;
        std::optional<Uuid> expected;
    };
    // "corn" starts both "corner shop" and "cornwall rail", so nothing is suggested. "lost" points
    // at a category the budget lacks, so it is not suggested and no other key starts with it.
    // Empty or blank input gives nothing.
    const Case cases[] = {
        {"  Corner SHOP \n", groceries},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"corn", std::nullopt}, // two payees begin so
        {"corne", groceries},
        {"empl", BudgetCategory::toAssign},
        {"gone", std::nullopt}, // its own entry points nowhere and another payee begins so
        {"lost", std::nullopt},
        {"caf", groceries},
        {"zzz", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.suggestedCategory(c.typed), c.expected) << c.typed;
}

TEST_F(Memory, PayeeSuggestionsRankByUseThenByKey)
{
    // Lines go straight into transactions, so this exercises payeeSuggestions only, not the
    // category memory.
    auto add = [&](const char* payee, int times) {
        for (int i = 0; i < times; ++i)
            b.transactions.push_back(line(bank, -1, std::nullopt, payee));
    };
    add("beta", 3);
    add("Alpha", 3);
    add("Gamma", 5);
    add("alpha", 0);
    b.transactions.push_back(line(bank, -1, std::nullopt, "ALPHA")); // last spelling wins
    add("", 9);
    Transaction start = line(bank, 1, std::nullopt, "Opening");
    start.startingBalance = true;
    b.transactions.insert(b.transactions.end(), 9, start);
    Transaction moved = line(bank, 1, std::nullopt, "Moved");
    moved.transferAccountID = other;
    b.transactions.insert(b.transactions.end(), 9, moved);
    add("Delta", 1);

    // Uses are counted per lower-cased payee and shown in the spelling of the latest line. Gamma
    // has 5, ALPHA has 3+1=4, beta 3 and Delta 1. Empty payees, starting balances and transfers
    // are not counted. The limit cuts the ranked list.
    EXPECT_EQ(b.payeeSuggestions("", 6), (std::vector<std::string>{"Gamma", "ALPHA", "beta", "Delta"}));
    EXPECT_EQ(b.payeeSuggestions("", 2), (std::vector<std::string>{"Gamma", "ALPHA"}));
    // Typed text is trimmed and matched anywhere inside a payee: "a" is in all four and "lt" sits
    // inside Delta. A payee equal to the typed text is left out, so "alpha" gives nothing while
    // "ALPH" gives ALPHA.
    EXPECT_EQ(b.payeeSuggestions(" A ", 6), (std::vector<std::string>{"Gamma", "ALPHA", "beta", "Delta"}));
    EXPECT_EQ(b.payeeSuggestions("alpha", 6), (std::vector<std::string>{}));
    EXPECT_EQ(b.payeeSuggestions("ALPH", 6), (std::vector<std::string>{"ALPHA"}));
    EXPECT_EQ(b.payeeSuggestions("lt", 6), (std::vector<std::string>{"Delta"}));
}

TEST_F(Memory, PayeeSuggestionsTreatCanonicallyEqualPayeesAsOneAndMatchWholeCharacters)
{
    b.transactions.push_back(line(bank, -1, std::nullopt, "Cafe\u0301"));
    b.transactions.push_back(line(bank, -1, std::nullopt, "Caf\u00E9"));
    b.transactions.push_back(line(bank, -1, std::nullopt, "Cafeteria"));
    b.transactions.push_back(line(bank, -1, std::nullopt, "Zu\u0308rich"));
    b.transactions.push_back(line(bank, -1, std::nullopt, "Aq\u0303a")); // no composed form exists
    // "Cafe" plus combining acute and "Café" count as one payee, shown as the later spelling.
    // Matching goes by whole composed characters, so "cafe" does not reach its é.
    EXPECT_EQ(b.payeeSuggestions("caf", 6), (std::vector<std::string>{"Caf\u00E9", "Cafeteria"}));
    EXPECT_EQ(b.payeeSuggestions("cafe", 6), (std::vector<std::string>{"Cafeteria"}));
    // u plus a combining diaeresis composes to ü, so "zu" misses and "zü" hits. q with a tilde has
    // no composed form and stays one unit, so "aq" misses and "q̃" hits.
    EXPECT_EQ(b.payeeSuggestions("zu", 6), (std::vector<std::string>{}));
    EXPECT_EQ(b.payeeSuggestions("z\u00FC", 6), (std::vector<std::string>{"Zu\u0308rich"}));
    EXPECT_EQ(b.payeeSuggestions("aq", 6), (std::vector<std::string>{}));
    EXPECT_EQ(b.payeeSuggestions("q\u0303", 6), (std::vector<std::string>{"Aq\u0303a"}));
}

// ---- Reconciliation

TEST_F(Memory, ReconcileMarksClearedLinesAndBooksAWantedDifference)
{
    // Bank's cleared balance is 1000 cleared plus 500 reconciled, which is 1500. The uncleared -70
    // is left out, and the other account's 9 belongs to another account.
    b.transactions = {line(bank, 1000, std::nullopt, "", Cleared::cleared),
                      line(bank, 500, std::nullopt, "", Cleared::reconciled),
                      line(bank, -70, std::nullopt, "", Cleared::uncleared),
                      line(other, 9, std::nullopt, "", Cleared::cleared)};
    const Day statementDay = day(2025, 4, 30);

    // 1600 is off by 100. With no adjustment wanted, reconcile returns 0 and leaves the lines and
    // lastReconciled untouched.
    Budget refused = b;
    EXPECT_EQ(refused.reconcile(bank, 1600, statementDay, false), 0);
    EXPECT_EQ(refused.transactions, b.transactions);
    EXPECT_FALSE(refused.accounts[0].lastReconciled);

    Budget matched = b;
    // When the statement matches, bank's cleared line becomes reconciled and its uncleared line
    // stays as is. The other account's line is untouched, and the statement day is stored.
    EXPECT_EQ(matched.reconcile(bank, 1500, statementDay, false), 0);
    EXPECT_EQ(matched.transactions.size(), 4u);
    EXPECT_EQ(matched.transactions[0].cleared, Cleared::reconciled);
    EXPECT_EQ(matched.transactions[2].cleared, Cleared::uncleared);
    EXPECT_EQ(matched.transactions[3].cleared, Cleared::cleared);
    EXPECT_EQ(matched.accounts[0].lastReconciled, statementDay);

    // With an adjustment wanted, the -100 difference is booked as a reconciled toAssign line dated
    // the statement day, and its amount is returned. The payee memory stays empty, so this line
    // does not teach a payee.
    EXPECT_EQ(b.reconcile(bank, 1400, statementDay, true), -100);
    ASSERT_EQ(b.transactions.size(), 5u);
    const auto& adjustment = b.transactions[4];
    EXPECT_EQ(adjustment.accountID, bank);
    EXPECT_EQ(adjustment.date, statementDay);
    EXPECT_EQ(adjustment.payee, "Reconciliation adjustment");
    EXPECT_EQ(adjustment.amount, -100);
    EXPECT_EQ(adjustment.categoryID, BudgetCategory::toAssign);
    EXPECT_EQ(adjustment.cleared, Cleared::reconciled);
    EXPECT_TRUE(adjustment.memo.empty() && adjustment.splits.empty() && !adjustment.transferID);
    EXPECT_EQ(b.clearedBalance(bank), 1400);
    EXPECT_TRUE(b.payeeCategory.empty());
}

// A stray account id appears on a line but not in accounts. Reconcile returns 0, adds no
// adjustment and leaves that line cleared.
TEST_F(Memory, ReconcilingAnUnknownAccountChangesNothing)
{
    b.transactions = {line(bank, 1000, std::nullopt, "", Cleared::cleared)};
    const Uuid stray = Uuid::random();
    b.transactions.push_back(line(stray, 5, std::nullopt, "", Cleared::cleared));
    EXPECT_EQ(b.reconcile(stray, 100, day(2025, 4, 30), true), 0);
    EXPECT_EQ(b.transactions.size(), 2u);
    EXPECT_EQ(b.transactions[1].cleared, Cleared::cleared);
}
