/*
 * Drives ImportView over a ScreenFixture budget with CSV text and checks what the sheet shows and
 * saves. A load picks the columns: by name, from a mapping remembered for the account when its
 * columns fit, or by position. It then reads the rows, marks likely duplicates and suggests
 * categories. Setters for columns, formats and ticks rebuild the rows. doImport writes the ticked
 * rows as one store change and remembers the mapping under the account's id text. Other tests
 * cover unreadable or too-wide files, ambiguous dates, preloaded bytes, a deleted account and
 * budget changes between column edits.
 */
#include "ui/transactions/ImportView.h"

#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Three transaction lines and a "Total" line, which has no readable date and is counted as
// skipped.
const char* statement = "Date,Description,Amount,Notes\n"
                        "2025-03-01,Corner Cafe,-4.50,latte\n"
                        "2025-03-02,Employer,2000.00,\n"
                        "2025-03-03,Book shop,-12.00,gift\n"
                        "Total,,1983.50,\n";

// Amounts are in thousandths of the unit, as the imported -4.50 becoming -4'500 shows. The Bank
// line on Mar 3 at -12.00 is what makes the book shop's row a duplicate.
struct StatementBudget {
    BudgetBuilder b;
    StatementBudget()
    {
        b.account("Bank");
        b.account("Wallet", AccountKind::cash);
        b.category("Everyday", "Dining out");
        // Typed in earlier: the same day and amount as the book shop's line.
        b.line("Bank", dayOf(2025, 3, 3), -12'000, "", "Books");
        // Another account's line never counts as a duplicate.
        b.line("Wallet", dayOf(2025, 3, 2), 2'000'000, "To assign", "Employer");
        // Its payee differs from the file's "Corner Cafe" only in letter case, and the tests
        // expect "Dining out" suggested and imported for the cafe row. Likewise, the Wallet
        // employer line's "To assign" is expected on the imported employer line.
        b.line("Wallet", dayOf(2025, 1, 2), -3'000, "Dining out", "Corner cafe");
    }
};

// The include flags of the rows in order, so one comparison checks which rows are ticked.
std::vector<bool> ticks(const ImportView& view)
{
    std::vector<bool> list;
    for (const ImportRow& row : view.rows())
        list.push_back(row.include);
    return list;
}

} // namespace

TEST(ImportView, SmallStatementBecomesClearedLinesAndRemembersItsColumns)
{
    StatementBudget setup;
    ScreenFixture f(setup.b.build());
    ImportView view(*f.context, f.account("Bank"));
    EXPECT_FALSE(view.loaded());
    EXPECT_EQ(view.chooseTitle(), "Choose a CSV file from your bank");
    // Before a load there are no rows, so the count is 0 and importing is not offered.
    EXPECT_EQ(view.importTitle(), "Import 0");
    EXPECT_FALSE(view.canImport());
    EXPECT_EQ(view.sectionHeader(), "Into Bank");

    view.load(statement, "march.csv");
    ASSERT_TRUE(view.loaded());
    EXPECT_EQ(view.fileName(), "march.csv");
    EXPECT_EQ(view.error(), "");
    EXPECT_EQ(view.chooseTitle(), "Choose another file");
    EXPECT_FALSE(view.remembered());
    EXPECT_EQ(view.columnsFooter(), "The columns are remembered for the next import into this account.");
    EXPECT_EQ(view.headers(), (std::vector<std::string>{"Date", "Description", "Amount", "Notes"}));
    EXPECT_FALSE(view.useDebitCredit());
    ASSERT_EQ(view.rows().size(), 3u);
    EXPECT_EQ(view.previewHeader(), "3 lines read");
    // Only the book shop row starts unticked, as a duplicate of the typed-in Bank line; duplicates
    // are left out but can be ticked by hand.
    EXPECT_EQ(ticks(view), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(view.rows()[2].duplicate);
    EXPECT_EQ(view.duplicateNote(), "1 line looks already imported or typed in (same date and amount) and is left "
                                    "out. Tick to import anyway.");
    // The "Total" line is the one skipped row.
    EXPECT_EQ(view.skippedNote(),
              "1 line without a readable date or amount were skipped (such as totals).");
    EXPECT_EQ(view.date(view.rows()[0]), "Mar 1, 2025");
    EXPECT_EQ(view.suggestion(view.rows()[0]), "· Dining out");
    EXPECT_EQ(view.suggestion(view.rows()[2]), "");
    // The count in the title is the number of ticked rows: 2 of 3.
    EXPECT_EQ(view.importTitle(), "Import 2");

    // Unticking and reticking row 1 moves the count to 1 and back to 2.
    view.setInclude(1, false);
    EXPECT_EQ(view.importTitle(), "Import 1");
    view.setInclude(1, true);
    const auto revision = f.store->revision();
    EXPECT_EQ(view.outcome(), "");
    view.doImport();
    EXPECT_EQ(view.outcome(), "2 lines imported.");
    // Both lines and the mapping are written in one store change, so the revision rises by exactly
    // one.
    EXPECT_EQ(f.store->revision(), revision + 1);
    const Budget& budget = f.budget();
    // Three lines from the builder plus two imported ones, appended at indexes 3 and 4 in row
    // order.
    ASSERT_EQ(budget.transactions.size(), 5u);
    const Transaction& cafe = budget.transactions[3];
    EXPECT_EQ(cafe.accountID, setup.b["Bank"]);
    EXPECT_EQ(cafe.date, dayOf(2025, 3, 1));
    EXPECT_EQ(cafe.payee, "Corner Cafe");
    EXPECT_EQ(cafe.amount, -4'500);
    EXPECT_EQ(cafe.memo, "latte");
    EXPECT_EQ(cafe.categoryID, setup.b["Dining out"]);
    EXPECT_EQ(cafe.cleared, Cleared::cleared);
    // Each imported line keeps its row's key.
    EXPECT_EQ(cafe.importKey, view.rows()[0].key);
    EXPECT_EQ(budget.transactions[4].categoryID, BudgetCategory::toAssign); // remembered from the wallet
    // The mapping is stored under the account id's text form and equals the one the view used.
    ASSERT_EQ(budget.csvMappings.count(setup.b["Bank"].text()), 1u);
    EXPECT_EQ(budget.csvMappings.at(setup.b["Bank"].text()), *view.mapping());

    // The same file again: the remembered columns, and every line already there.
    ImportView again(*f.context, f.account("Bank"));
    // Loading the same file again shows every row marked, including the two lines imported just
    // now.
    again.load(statement, "march.csv");
    EXPECT_TRUE(again.remembered());
    EXPECT_EQ(again.columnsFooter(), "These columns were remembered from the last import into this account.");
    EXPECT_EQ(ticks(again), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(again.duplicateNote(), "3 lines look already imported or typed in (same date and amount) and are left "
                                     "out. Tick to import anyway.");
    EXPECT_EQ(again.importTitle(), "Import 0");
    EXPECT_FALSE(again.canImport());
}

// A mapping stored for an account is used as-is when the file has all its columns, even when its
// date layout reads nothing. The Bank mapping's dmy layout reads none of the ISO dates, so every
// line is dropped and "0 lines read" shows. The Wallet mapping names a "Payee" column the file
// lacks, so it is set aside and the columns and layout are detected afresh.
TEST(ImportView, RememberedColumnsAreUsedAsStoredOnlyWhileTheyFit)
{
    StatementBudget setup;
    CSVMapping stored;
    stored.dateColumn = "Date";
    stored.payeeColumn = "Notes";
    stored.amountColumn = "Amount";
    stored.dateFormat = DateFormat::dmy; // the file's dates would read as year-month-day
    setup.b.budget().csvMappings[setup.b["Bank"].text()] = stored;
    CSVMapping elsewhere = stored;
    elsewhere.payeeColumn = "Payee";
    setup.b.budget().csvMappings[setup.b["Wallet"].text()] = elsewhere;
    ScreenFixture f(setup.b.build());

    ImportView bank(*f.context, f.account("Bank"));
    bank.load(statement, "march.csv");
    EXPECT_TRUE(bank.remembered());
    EXPECT_EQ(*bank.mapping(), stored);
    EXPECT_TRUE(bank.rows().empty());
    EXPECT_EQ(bank.previewHeader(), "0 lines read");

    ImportView wallet(*f.context, f.account("Wallet"));
    wallet.load(statement, "march.csv");
    EXPECT_FALSE(wallet.remembered());
    EXPECT_EQ(wallet.mapping()->payeeColumn, "Description");
    EXPECT_EQ(wallet.mapping()->dateFormat, DateFormat::ymd);
}

TEST(ImportView, UnnamedColumnsAreTakenByPositionWithANoteThatStays)
{
    StatementBudget setup;
    ScreenFixture f(setup.b.build());
    ImportView view(*f.context, f.account("Bank"));
    // No header is a known name: the date comes from the first column, the payee from the second
    // and the amount from "How much", while "Ref" stays unused. The quoted "-4,50" is what makes
    // the decimal comma detected.
    view.load("When,Who,Ref,How much\n03/04/2025,Cafe,x1,\"-4,50\"\n", "odd.csv");
    ASSERT_TRUE(view.loaded());
    const CSVMapping& mapping = *view.mapping();
    EXPECT_EQ(mapping.dateColumn, "When");
    EXPECT_EQ(mapping.payeeColumn, "Who");
    EXPECT_EQ(mapping.amountColumn, "How much");
    EXPECT_FALSE(mapping.debitColumn || mapping.creditColumn || mapping.memoColumn);
    EXPECT_TRUE(mapping.decimalComma); // detected for the chosen columns
    EXPECT_EQ(mapping.dateFormat, DateFormat::mdy);
    EXPECT_EQ(view.error(), "The columns could not all be found by name: please check them below.");
    ASSERT_EQ(view.rows().size(), 1u);
    EXPECT_EQ(view.rows()[0].amount, -4'500);

    view.setPayeeColumn("Ref");
    // The note about unnamed columns stays after the user edits a column.
    EXPECT_EQ(view.error(), "The columns could not all be found by name: please check them below.");
    EXPECT_EQ(view.rows()[0].payee, "x1");
    // A memo column can reuse a column already taken as payee; setting it to nullopt empties the
    // memo.
    view.setMemoColumn("Who");
    EXPECT_EQ(view.rows()[0].memo, "Cafe");
    view.setMemoColumn(std::nullopt);
    EXPECT_EQ(view.rows()[0].memo, "");

    // A file that cannot be read: the columns and lines go, the name stays.
    view.load(std::string("\xff\xfe\x00", 3), "broken.bin");
    EXPECT_FALSE(view.loaded());
    EXPECT_TRUE(view.rows().empty());
    EXPECT_EQ(view.fileName(), "odd.csv");
    EXPECT_EQ(view.error(), "This does not look like a CSV file with columns. Export the statement from your bank "
                            "as CSV and try again.");
    // A single column also fails to load, since at least a date and an amount are needed to build
    // a row.
    view.load("just one column\nvalue\n", "one.csv");
    EXPECT_FALSE(view.loaded());
    // readFailed shows the given reason after a fixed prefix.
    view.readFailed("The file is larger than 30 MB.");
    EXPECT_EQ(view.error(), "The file could not be read: The file is larger than 30 MB.");
}

// A row of millions of cells would become as many column names in every picker:
// a file wider than any statement is refused before a column is named.
TEST(ImportView, AFileWiderThanAnyStatementIsRefusedWithItsReason)
{
    StatementBudget setup;
    ScreenFixture f(setup.b.build());
    ImportView view(*f.context, f.account("Bank"));
    // The header names three columns, but the data row gets columns - 3 extra commas, so it has
    // exactly `columns` cells. headers() reporting 1000 shows the column count follows the widest
    // row.
    const auto file = [](std::size_t columns) {
        return "Date,Description,Amount\n2025-03-01,Corner Cafe,-4.50" + std::string(columns - 3, ',') + "\n";
    };
    view.load(file(1000), "wide.csv");
    ASSERT_TRUE(view.loaded());
    EXPECT_EQ(view.headers().size(), 1000u);
    EXPECT_EQ(view.rows().size(), 1u);

    // One cell over the limit of 1,000 refuses the file as a whole, clearing the previous load's
    // columns and rows while the name "wide.csv" stays.
    view.load(file(1001), "wider.csv");
    EXPECT_FALSE(view.loaded());
    EXPECT_TRUE(view.headers().empty());
    EXPECT_TRUE(view.rows().empty());
    EXPECT_EQ(view.fileName(), "wide.csv");
    EXPECT_EQ(view.error(), "This file has more than 1,000 columns, far more than a bank statement has. Export the "
                            "statement from your bank as CSV and try again.");
}

TEST(ImportView, ColumnEditsDetectFormatsOnlyForNewDateAndMoneyColumns)
{
    StatementBudget setup;
    ScreenFixture f(setup.b.build());
    ImportView view(*f.context, f.account("Wallet"));
    // The "Out" and "In" headers make the view use separate money-out and money-in columns. The
    // quoted "4,50" turns on the decimal comma.
    view.load("Date,Booked,Description,Out,In\n"
              "2025-03-01,01/03/2025,Cafe,\"4,50\",\n"
              "2025-03-13,13/03/2025,Pay,,\"2000,00\"\n",
              "two.csv");
    ASSERT_TRUE(view.loaded());
    EXPECT_TRUE(view.useDebitCredit());
    EXPECT_EQ(view.mapping()->debitColumn, "Out");
    EXPECT_EQ(view.mapping()->creditColumn, "In");
    EXPECT_TRUE(view.mapping()->decimalComma);

    // A hand-chosen layout stays; a new date column finds the layout again.
    view.setDateFormat(DateFormat::monDY);
    EXPECT_EQ(view.mapping()->dateFormat, DateFormat::monDY);
    EXPECT_TRUE(view.rows().empty());
    EXPECT_EQ(view.ambiguityWarning(), "");
    // A new date column runs detection again: "13/03/2025" can only be day-first, so dmy is chosen
    // and both rows come back.
    view.setDateColumn("Booked");
    EXPECT_EQ(view.mapping()->dateFormat, DateFormat::dmy);
    EXPECT_EQ(view.rows().size(), 2u);
    view.setDecimalComma(false);
    EXPECT_FALSE(view.mapping()->decimalComma);

    // A ticked-off line comes back with the next column change.
    view.setInclude(0, false);
    view.setPayeeColumn("Description");
    EXPECT_EQ(ticks(view), (std::vector<bool>{true, true}));

    // Separate columns off: the money-out column becomes the amount; on again:
    // the amount becomes money out and the last header money in.
    view.setUseDebitCredit(false);
    EXPECT_FALSE(view.useDebitCredit());
    EXPECT_EQ(view.mapping()->amountColumn, "Out");
    EXPECT_FALSE(view.mapping()->debitColumn || view.mapping()->creditColumn);
    view.setFlipSign(true);
    EXPECT_TRUE(view.mapping()->flipSign);
    view.setAmountColumn("In");
    // Switching back on, the amount column "In" becomes money out and the last header, also "In",
    // becomes money in, so both name the same column.
    view.setUseDebitCredit(true);
    EXPECT_EQ(view.mapping()->debitColumn, "In");
    EXPECT_EQ(view.mapping()->creditColumn, "In");
    EXPECT_FALSE(view.mapping()->amountColumn);
    view.setCreditColumn("Out");
    EXPECT_EQ(view.mapping()->creditColumn, "Out");
    // Any header is accepted as a money column, even the date column; nothing is checked here.
    view.setDebitColumn("Date");
    EXPECT_EQ(view.mapping()->debitColumn, "Date");
}

// The comment on the last check gives why mdy is chosen. The warning appears because neither date
// has a first or second part above 12.
TEST(ImportView, WarnsWhileDayAndMonthCouldGoEitherWay)
{
    StatementBudget setup;
    ScreenFixture f(setup.b.build());
    ImportView view(*f.context, f.account("Bank"));
    view.load("Date,Payee,Amount\n03/04/2025,Cafe,-4.50\n05/06/2025,Shop,-1.00\n", "short.csv");
    EXPECT_EQ(view.ambiguityWarning(), "Day and month could be either way round in this file (no day is above 12). "
                                       "Check the dates below and change the date layout if they are wrong.");
    EXPECT_EQ(view.mapping()->dateFormat, DateFormat::mdy); // en_US writes the month first
}

// Bytes given to the constructor are read only on the first appear(), under the name "Statement".
// The second appear() leaves the later load of "other.csv" in place.
TEST(ImportView, PreloadedBytesAreReadOnceWhenTheSheetAppears)
{
    StatementBudget setup;
    ScreenFixture f(setup.b.build());
    ImportView view(*f.context, f.account("Bank"), std::string(statement));
    EXPECT_FALSE(view.loaded());
    view.appear();
    EXPECT_TRUE(view.loaded());
    EXPECT_EQ(view.fileName(), "Statement");
    view.load("a,b\n", "other.csv");
    view.appear();
    EXPECT_EQ(view.fileName(), "other.csv");
}

// The account is deleted between load and import, so doImport adds no line, stores no mapping and
// reports no outcome.
TEST(ImportView, NothingIsImportedIntoAnAccountThatIsGone)
{
    StatementBudget setup;
    ScreenFixture f(setup.b.build());
    ImportView view(*f.context, f.account("Bank"));
    view.load(statement, "march.csv");
    f.store->change([&](Budget& budget) { budget.deleteAccount(setup.b["Bank"]); });
    const std::size_t lines = f.budget().transactions.size();
    view.doImport();
    EXPECT_EQ(f.budget().transactions.size(), lines);
    EXPECT_TRUE(f.budget().csvMappings.empty());
    EXPECT_EQ(view.outcome(), "");
}

// The sheet keeps the account's lines indexed between column changes; a change of
// the budget must reach the marks, whether the account holds every line of the
// budget (indexed in place) or shares it with another account (indexed as a copy).
TEST(ImportView, ColumnChangesAfterABudgetChangeMarkTheLinesAsTheyAreNow)
{
    // Run once with Bank as the only account and once with a Wallet sharing the budget, as the
    // comment above the test explains.
    for (const bool sharedBudget : {false, true}) {
        SCOPED_TRACE(sharedBudget ? "account shares the budget" : "account holds every line");
        BudgetBuilder b;
        b.account("Bank");
        b.line("Bank", dayOf(2025, 3, 3), -12'000, "", "Books");
        if (sharedBudget) {
            b.account("Wallet", AccountKind::cash);
            b.line("Wallet", dayOf(2025, 3, 1), -4'500, "", "Corner Cafe");
        }
        ScreenFixture f(b.build());
        ImportView view(*f.context, f.account("Bank"));
        view.load(statement, "march.csv");
        // Only the book shop row is a duplicate at first.
        EXPECT_EQ(ticks(view), (std::vector<bool>{true, true, false}));

        // The cafe's line typed in meanwhile.
        Transaction cafe;
        cafe.accountID = b["Bank"];
        cafe.date = dayOf(2025, 3, 1);
        cafe.amount = -4'500;
        cafe.payee = "Corner Cafe";
        // The cafe line is added to Bank after the load. A column change rebuilds the rows against
        // the budget as it is now, so the cafe row becomes a duplicate.
        f.store->change([&](Budget& budget) { budget.transactions.push_back(cafe); });
        view.setMemoColumn(std::nullopt);
        EXPECT_EQ(ticks(view), (std::vector<bool>{false, true, false}));

        // And the book shop's line deleted (this change reuses the memory of the
        // budget the first one replaced).
        f.store->change([&](Budget& budget) {
            // Removing the only -12'000 line, Bank's "Books", means the book shop row no longer
            // has a match and comes back ticked.
            std::erase_if(budget.transactions, [](const Transaction& line) { return line.amount == -12'000; });
        });
        view.setMemoColumn("Notes");
        EXPECT_EQ(ticks(view), (std::vector<bool>{false, true, true}));
    }
}
