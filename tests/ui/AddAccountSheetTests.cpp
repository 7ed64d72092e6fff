/*
 * Tests the sheet that adds an account: its defaults and the labels that change with the kind,
 * which balance texts allow adding, and the account and starting-balance line that apply writes.
 * The helper added fills a fresh sheet dated day, applies it with a USD, en_US format to an empty
 * budget, and returns that budget, so everything in it came from the sheet.
 */
#include "ui/AddAccountSheet.h"

#include <gtest/gtest.h>

using namespace zentavo;

namespace {

// The sheet's date in every test; each expected starting-balance line must carry it.
const Day day{2025, 3, 7};

// owed defaults to true, as a new sheet's own switch does, and name to blank so the kind's title
// is used.
Budget added(AccountKind kind, std::string balance, bool owed = true, std::string name = "")
{
    CurrencyFormat format("USD", "en_US");
    AddAccountSheet sheet(day);
    sheet.kind = kind;
    sheet.balance = std::move(balance);
    sheet.owed = owed;
    sheet.name = std::move(name);
    Budget budget;
    sheet.apply(budget, format);
    return budget;
}

} // namespace

TEST(AddAccountSheet, StartsAsACheckingAccountOwedAndDatedToday)
{
    AddAccountSheet sheet(day);
    EXPECT_EQ(sheet.kind, AccountKind::checking);
    EXPECT_TRUE(sheet.owed);
    EXPECT_EQ(sheet.date, day);
    EXPECT_EQ(sheet.balanceTitle(), "Balance today");
    EXPECT_FALSE(sheet.showsOwedSwitch());
    EXPECT_EQ(sheet.footnote(), "This balance is added to To assign, ready to give to categories.");
    sheet.kind = AccountKind::creditCard;
    EXPECT_EQ(sheet.balanceTitle(), "Amount owed today");
    EXPECT_TRUE(sheet.showsOwedSwitch());
    EXPECT_EQ(sheet.footnote(), "A card's balance is debt you already have. It is not budgeted again; cover it "
                                "bit by bit in its payment category.");
}

// Blank or whitespace-only text and a negative number all still allow adding; only text the format
// cannot read turns it off.
TEST(AddAccountSheet, OnlyUnreadableBalanceTextDisablesAdd)
{
    CurrencyFormat format("USD", "en_US");
    AddAccountSheet sheet(day);
    for (auto [text, enabled] : std::vector<std::pair<std::string, bool>>{
             {"", true}, {" \n ", true}, {"12.50", true}, {"abc", false}, {"-20", true}}) {
        sheet.balance = text;
        EXPECT_EQ(sheet.canAdd(format), enabled) << text;
    }
}

TEST(AddAccountSheet, StartingBalanceLineFollowsKindAndOwedSwitch)
{
    struct Case {
        AccountKind kind;
        std::string balance;
        bool owed;
        // Amounts count thousandths of a dollar: "-20" becomes -20000.
        std::optional<Amount> line; // nothing: no line
    };
    // On a card the text's sign is dropped and the switch decides: "500" and "-500" owed both give
    // -500000, not owed +500000. A blank or zero card balance adds no line, while a blank checking
    // balance still adds a line of 0.
    for (const Case& c : std::vector<Case>{
             {AccountKind::checking, "", true, 0},
             {AccountKind::savings, "-20", true, -20000},
             {AccountKind::creditCard, "500", true, -500000},
             {AccountKind::creditCard, "-500", true, -500000},
             {AccountKind::creditCard, "500", false, 500000},
             {AccountKind::creditCard, "", true, std::nullopt},
             {AccountKind::creditCard, "0", false, std::nullopt},
         }) {
        Budget budget = added(c.kind, c.balance, c.owed);
        ASSERT_EQ(budget.accounts.size(), 1u);
        const Account& account = budget.accounts[0];
        EXPECT_EQ(account.kind, c.kind);
        EXPECT_FALSE(account.closed);
        if (!c.line) {
            EXPECT_TRUE(budget.transactions.empty()) << c.balance;
            continue;
        }
        ASSERT_EQ(budget.transactions.size(), 1u) << c.balance;
        const Transaction& line = budget.transactions[0];
        EXPECT_EQ(line.amount, *c.line) << c.balance;
        EXPECT_EQ(line.accountID, account.id);
        EXPECT_EQ(line.payee, "Starting balance");
        EXPECT_EQ(line.date, day);
        EXPECT_EQ(line.cleared, Cleared::cleared);
        EXPECT_TRUE(line.startingBalance);
        EXPECT_TRUE(line.splits.empty());
        EXPECT_FALSE(line.transferAccountID || line.importKey);
        // A card's starting line has no category, so it is not budgeted; other kinds put theirs in
        // To assign.
        if (c.kind == AccountKind::creditCard)
            EXPECT_FALSE(line.categoryID.has_value());
        else
            EXPECT_EQ(line.categoryID, BudgetCategory::toAssign);
        EXPECT_TRUE(budget.payeeCategory.empty());
    }
}

TEST(AddAccountSheet, ABlankNameTakesTheKindsTitleAndNamesAreTrimmedAndMadeValid)
{
    // Whitespace, a no-break space included, is trimmed; a name left empty becomes the kind's
    // title.
    EXPECT_EQ(added(AccountKind::cash, "", true, "   ").accounts[0].name, "Cash");
    EXPECT_EQ(added(AccountKind::checking, "", true, "\u00a0 Main\n").accounts[0].name, "Main");
    // A bad byte is mended by the change sequence that saves the new account.
    Budget bad = added(AccountKind::checking, "", true, "Main \xFF");
    bad.normalize();
    EXPECT_EQ(bad.accounts[0].name, "Main \uFFFD");
}
