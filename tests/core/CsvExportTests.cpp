/*
 * Checks the exact text Budget::exportCSV writes. A fixture builds a budget with one account, one
 * category group and two categories. Each test sets transactions and compares the whole output,
 * which pins column order, category labels, quoting, formula guards, amount format and line order.
 */
#include "core/Csv.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Every export opens with this header line, even when there are no transactions.
const std::string header = "Date,Account,Payee,Category group,Category,Memo,Outflow,Inflow,Cleared\n";

BudgetCategory category(Uuid group, std::string name)
{
    BudgetCategory c;
    c.groupID = group;
    c.name = std::move(name);
    return c;
}

struct ExportFixture : ::testing::Test {
    Budget budget;
    Account checking;
    CategoryGroup everyday;
    BudgetCategory groceries;
    BudgetCategory household;
    // Decides how many digits amounts get; one test swaps in yen to change that.
    CurrencyFormat dollars{"USD", "en_US"};

    ExportFixture()
    {
        checking.name = "Checking";
        everyday.name = "Everyday";
        groceries = category(everyday.id, "Groceries");
        household = category(everyday.id, "Household");
        budget.accounts = {checking};
        budget.groups = {everyday};
        budget.categories = {groceries, household};
    }

    // Every transaction built here shares this date and account, so ordering tests must change the
    // date or id by hand.
    Transaction line(std::string payee, Amount amount, std::optional<Uuid> category = std::nullopt)
    {
        Transaction t;
        t.accountID = checking.id;
        t.date = *Day::make(2026, 11, 24);
        t.payee = std::move(payee);
        t.amount = amount;
        t.categoryID = category;
        return t;
    }

    std::string exportOf(std::vector<Transaction> transactions)
    {
        budget.transactions = std::move(transactions);
        return budget.exportCSV(dollars);
    }
};

} // namespace

TEST_F(ExportFixture, ABudgetWithoutTransactionsGivesTheHeaderLineAlone)
{
    EXPECT_EQ(exportOf({}), header);
}

// Each split gets its own line carrying the parent's date, account and payee. An empty split memo
// stays empty rather than taking "receipt 12". Amounts are in thousandths, so -40000 goes under
// Outflow as 40.00 and +500 under Inflow as 0.50. A split with no category shows "Needs a
// category" with an empty group.
TEST_F(ExportFixture, WritesOneLinePerSplitWithTheSplitsOwnMemo)
{
    Transaction market = line("Market", -50000);
    market.cleared = Cleared::cleared;
    market.memo = "receipt 12";
    market.splits = {Split{.categoryID = groceries.id, .amount = -40000, .memo = "weekly"},
                     Split{.categoryID = household.id, .amount = -10000, .memo = ""},
                     Split{.categoryID = groceries.id, .amount = -40000, .memo = "second"},
                     Split{.categoryID = std::nullopt, .amount = 500, .memo = "refund"}};
    EXPECT_EQ(exportOf({market}), header +
                                      "2026-11-24,Checking,Market,Everyday,Groceries,weekly,40.00,,Cleared\n"
                                      "2026-11-24,Checking,Market,Everyday,Household,,10.00,,Cleared\n"
                                      "2026-11-24,Checking,Market,Everyday,Groceries,weekly,40.00,,Cleared\n"
                                      "2026-11-24,Checking,Market,,Needs a category,refund,,0.50,Cleared\n");
}

// Labels for records that cannot be named normally. A transfer leaves group and category empty,
// and toAssign reads "To assign (income)". An unknown category id gives "Deleted category" and an
// unknown account an empty account. A category whose group is missing keeps its name with no
// group. -1 thousandth is written as 0.00.
TEST_F(ExportFixture, NamesCategoriesForTransfersIncomeAndMissingRecords)
{
    Transaction transfer = line("Transfer: Savings", -1000);
    transfer.transferAccountID = Uuid::random();
    Transaction income = line("Salary", 2000, BudgetCategory::toAssign);
    income.cleared = Cleared::reconciled;
    Transaction deleted = line("Old", 0, Uuid::random());
    deleted.accountID = Uuid::random();
    BudgetCategory orphan = category(Uuid::random(), "Orphan");
    budget.categories.push_back(orphan);
    Transaction orphaned = line("Lost", -1, orphan.id);
    orphaned.memo = "x";

    budget.transactions = {transfer, income, deleted, orphaned};
    // All four share one date, so the export orders them by id; the expected text is built in that
    // same order.
    std::sort(budget.transactions.begin(), budget.transactions.end(),
              [](const Transaction& a, const Transaction& b) { return a.id < b.id; });
    std::string expected = header;
    for (const auto& t : budget.transactions) {
        if (t.id == transfer.id)
            expected += "2026-11-24,Checking,Transfer: Savings,,,,1.00,,Not cleared\n";
        else if (t.id == income.id)
            expected += "2026-11-24,Checking,Salary,,To assign (income),,,2.00,Reconciled\n";
        else if (t.id == deleted.id)
            expected += "2026-11-24,,Old,,Deleted category,,,,Not cleared\n";
        else
            expected += "2026-11-24,Checking,Lost,,Orphan,x,0.00,,Not cleared\n";
    }
    EXPECT_EQ(budget.exportCSV(dollars), expected);
}

TEST_F(ExportFixture, GuardsFormulasAndQuotesFieldsThatNeedIt)
{
    struct Case {
        std::string payee;
        std::string field;
    };
    // A leading =, +, @ or tab gets an apostrophe, as does a leading minus unless the text reads
    // as a number like "-12.50" or "-1e3". Commas, quotes and line breaks make the field quoted,
    // with inner quotes doubled; a leading carriage return gets both.
    const Case cases[] = {
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+1", "'+1"},
        {"@home", "'@home"},
        {"-5", "-5"},
        {"-12.50", "-12.50"},
        {"-1e3", "-1e3"},
        {"-SALE-", "'-SALE-"},
        {"-", "'-"},
        {"\tTab", "'\tTab"},
        {"Smith, J.", "\"Smith, J.\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"\rreturn", "\"'\rreturn\""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exportOf({line(c.payee, 0, groceries.id)}),
                  header + "2026-11-24,Checking," + c.field + ",Everyday,Groceries,,,,Not cleared\n")
            << c.payee;
    }
}

TEST_F(ExportFixture, WritesAmountsWithTheCurrencyDigitsAndNoGrouping)
{
    // No grouping separator: -1234500 is written 1234.50. Yen has no minor digits, so 1234.5
    // rounds to 1235.
    EXPECT_EQ(exportOf({line("A", -1234500, groceries.id)}),
              header + "2026-11-24,Checking,A,Everyday,Groceries,,1234.50,,Not cleared\n");
    dollars = CurrencyFormat("JPY", "ja_JP");
    EXPECT_EQ(exportOf({line("A", 1234500, groceries.id)}),
              header + "2026-11-24,Checking,A,Everyday,Groceries,,,1235,Not cleared\n");
}

TEST_F(ExportFixture, OrdersByDateThenByIdText)
{
    Transaction late = line("Late", -1000, groceries.id);
    late.date = *Day::make(2026, 12, 1);
    Transaction b = line("B", -1000, groceries.id);
    b.id = id("B0000000-0000-0000-0000-000000000000");
    Transaction a = line("A", -1000, groceries.id);
    a.id = id("0A000000-0000-0000-0000-000000000000");
    Transaction early = line("Early", -1000, groceries.id);
    early.date = *Day::make(2025, 1, 1);
    // Ids that differ only in their second half, one with a high byte there.
    Transaction c = line("C", -1000, groceries.id);
    c.id = id("0A000000-0000-0000-8000-000000000001");
    Transaction d = line("D", -1000, groceries.id);
    d.id = id("0A000000-0000-0000-0000-0000000000FF");
    const std::string text = exportOf({late, c, b, a, d, early});
    // Searches for the payee as a whole field, so "A" cannot match inside another column.
    const auto at = [&](const char* payee) { return text.find(std::string(",") + payee + ","); };
    EXPECT_LT(at("Early"), at("A"));
    EXPECT_LT(at("A"), at("D"));
    // D comes before C because their id texts first differ in the fourth group, where '0' sorts
    // before '8', whatever their last bytes hold.
    EXPECT_LT(at("D"), at("C"));
    EXPECT_LT(at("C"), at("B"));
    EXPECT_LT(at("B"), at("Late"));
}
