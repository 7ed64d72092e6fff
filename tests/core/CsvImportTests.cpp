/*
 * Tests the import path that turns a decoded statement into candidate lines. table finds the
 * header row and names every column, guessMapping picks columns by their header words, and
 * refreshFormats detects the date layout and the decimal comma. rows then builds one ImportRow per
 * data row, with a key of date, amount and lower-cased payee. fits and dayMonthAmbiguous check a
 * mapping before use, and markDuplicates matches the rows against existing transactions, by key
 * first and then by day and amount. The helpers build mappings, tables, rows and transactions from
 * only the fields each test compares.
 */
#include "core/Csv.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;
using Strings = std::vector<std::string>;

namespace {

// Positional shorthand for a mapping: any of amount, out, in and memo that is left out stays
// nullopt, and every other mapping field keeps its default.
CSVMapping columns(std::string date, std::string payee, std::optional<std::string> amount,
                   std::optional<std::string> out = std::nullopt, std::optional<std::string> in = std::nullopt,
                   std::optional<std::string> memo = std::nullopt)
{
    CSVMapping m;
    m.dateColumn = std::move(date);
    m.payeeColumn = std::move(payee);
    m.amountColumn = std::move(amount);
    m.debitColumn = std::move(out);
    m.creditColumn = std::move(in);
    m.memoColumn = std::move(memo);
    return m;
}

// A text that gives no table records a failure but still returns an empty Table, so the rest of
// the test runs and reports its own mismatches.
CSVImporter::Table tableOf(const std::string& text)
{
    auto table = CSVImporter::table(text, "en_US");
    EXPECT_TRUE(table.has_value()) << text;
    return table.value_or(CSVImporter::Table{});
}

Strings names(const CSVImporter::Table& table) { return Strings(table.headers.begin(), table.headers.end()); }

// As with tableOf, a failed guess is recorded and a default mapping is returned so the test can go
// on.
CSVMapping mappingOf(const CSVImporter::Table& table)
{
    auto mapping = CSVImporter::guessMapping(table, true, "en_US");
    EXPECT_TRUE(mapping.has_value());
    return mapping.value_or(CSVMapping());
}

// Sets only id, date, payee, amount and key; the duplicate and include flags keep their defaults,
// which markDuplicates then sets.
ImportRow row(int id, Day date, std::string payee, Amount amount, std::string key)
{
    ImportRow r;
    r.id = id;
    r.date = date;
    r.payee = std::move(payee);
    r.amount = amount;
    r.key = std::move(key);
    return r;
}

// With no import key, the line can be matched only by its date and amount.
Transaction existingLine(Day date, Amount amount, std::optional<std::string> key = std::nullopt)
{
    Transaction t;
    t.date = date;
    t.amount = amount;
    t.importKey = std::move(key);
    return t;
}

} // namespace

TEST(CsvImport, ReadsAStatementIntoCandidateLines)
{
    const auto table = tableOf("Date,Description,Amount\n"
                               "24/11/2026,Corner  Cafe,-1.50\n"
                               "25/11/2026,Salary,1234.50\n"
                               "Total,,\n");
    // The date is in the first column, so tableOf finds the header at once and keeps the three
    // names as written.
    EXPECT_EQ(names(table), (Strings{"Date", "Description", "Amount"}));
    const auto mapping = mappingOf(table);
    EXPECT_EQ(mapping.dateColumn, "Date");
    EXPECT_EQ(mapping.payeeColumn, "Description");
    EXPECT_EQ(mapping.amountColumn, "Amount");
    EXPECT_EQ(mapping.memoColumn, std::nullopt);
    // 24 and 25 can only be days, so the layout is day, month, year; amounts use a dot, so there
    // is no decimal comma.
    EXPECT_EQ(mapping.dateFormat, DateFormat::dmy);
    EXPECT_FALSE(mapping.decimalComma);

    // The double space in "Corner  Cafe" collapses in both payee and key, -1.50 becomes -1500, and
    // the "Total" row has no date or amount, so row 3 is reported as skipped.
    const auto result = CSVImporter::rows(table, mapping, 2, "en_US");
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{
                               row(1, day(2026, 11, 24), "Corner Cafe", -1500, "2026-11-24|-1500|corner cafe"),
                               row(2, day(2026, 11, 25), "Salary", 1234500, "2026-11-25|1234500|salary")}));
    EXPECT_EQ(result.skipped, std::vector<int>{3});
}

TEST(CsvImport, GivesNoTableForTextWithoutColumns)
{
    EXPECT_EQ(CSVImporter::table("", "en_US"), std::nullopt);
    // Blank text and text with a single column both give no table: a table needs at least two
    // columns.
    EXPECT_EQ(CSVImporter::table("  \n\n", "en_US"), std::nullopt);
    EXPECT_EQ(CSVImporter::table("one column\nonly", "en_US"), std::nullopt);
}

TEST(CsvImport, FindsTheHeaderRowBelowTitleLines)
{
    // The title lines above the real header are passed over, and the all-empty ",," line is
    // dropped from the data rows.
    const auto table = tableOf("Statement of account\n"
                               "Account,12345678\n"
                               "Date,Payee,Amount\n"
                               "2026-11-24,Cafe,-1.50\n"
                               ",,\n"
                               "2026-11-25,Shop,-2.00\n");
    EXPECT_EQ(names(table), (Strings{"Date", "Payee", "Amount"}));
    EXPECT_EQ(table.rows, (CSV::Rows{{"2026-11-24", "Cafe", "-1.50"}, {"2026-11-25", "Shop", "-2.00"}}));
}

TEST(CsvImport, TakesTheFirstLineWithTwoTextCellsAsHeaderWhenThereIsNoHeaderRow)
{
    const auto table = tableOf("2026-11-24,-1.50,Cafe\n"
                               "2026-11-25,-2.00,Shop,weekly\n"
                               "2026-11-26,-3.00,Bar,note\n");
    // The first line holds only one text cell (Cafe), so it is not the header and is lost; the
    // second has two (Shop and weekly) and becomes the header.
    EXPECT_EQ(names(table), (Strings{"2026-11-25", "-2.00", "Shop", "weekly"}));
    EXPECT_EQ(table.rows, (CSV::Rows{{"2026-11-26", "-3.00", "Bar", "note"}}));

    const auto numbers = tableOf("1,2\n3,4\n");
    // With no line holding two text cells, the first line is taken as the header anyway.
    EXPECT_EQ(names(numbers), (Strings{"1", "2"}));
    EXPECT_EQ(numbers.rows, (CSV::Rows{{"3", "4"}}));
}

TEST(CsvImport, NamesEmptyRepeatedAndMissingHeaders)
{
    // Empty cells are named "Column N" by position, case-insensitive repeats gain " (2)" and "
    // (3)", and a data cell past the last header gets a made name too.
    const auto table = tableOf("Amount,,amount,AMOUNT,Date\n1,2,3,4,5,6\n");
    EXPECT_EQ(names(table), (Strings{"Amount", "Column 2", "amount (2)", "AMOUNT (3)", "Date", "Column 6"}));

    // A written name that equals a made "Column N" counts as its repeat, whichever comes first.
    EXPECT_EQ(names(tableOf("Date,,column 2,x\n")), (Strings{"Date", "Column 2", "column 2 (2)", "x"}));
    EXPECT_EQ(names(tableOf("COLUMN 3,Date,,x\n")), (Strings{"COLUMN 3", "Date", "Column 3 (2)", "x"}));
    // "column 03" does not equal "Column 3", so the made name at position 3 needs no suffix.
    EXPECT_EQ(names(tableOf("column 03,Date,,x\n")), (Strings{"column 03", "Date", "Column 3", "x"}));
}

TEST(CsvImport, FindsEveryColumnByItsName)
{
    const auto table = tableOf("Amount,,amount,AMOUNT,Date,column 2,,Column 7\n1,2,3,4,5,6,7,8,9\n");
    const Strings all = names(table);
    // Position 7 is empty, so it becomes "Column 7"; the written "Column 7" at position 8 then
    // counts as its repeat and becomes "Column 7 (2)".
    ASSERT_EQ(all, (Strings{"Amount", "Column 2", "amount (2)", "AMOUNT (3)", "Date", "column 2 (2)", "Column 7",
                            "Column 7 (2)", "Column 9"}));
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(table.headers.indexOf(all[i]), i) << all[i];
    // Lookup is exact and case-sensitive: "amount" is absent because that cell was renamed "amount
    // (2)", and "Column 2 (2)" is absent because the name is lower-case.
    for (const char* missing : {"amount", "Column 1", "Column 8", "Column 10", "Column 2 (2)", "Column", ""})
        EXPECT_EQ(table.headers.indexOf(missing), std::nullopt) << missing;
    // column gives one view per data row, here the eighth cell of the single row.
    EXPECT_EQ(CSVImporter::column(table, "Column 7 (2)"), (std::vector<std::string_view>{"8"}));
}

TEST(CsvImport, GuessesColumnsByTheirHeaderWords)
{
    struct Case {
        std::string header;
        std::optional<CSVMapping> mapping;
    };
    // Expected picks: Value Date wins over Booking Date; Debit and Credit stand in when there is
    // no amount column; Category becomes the memo. Payout, Out and Withdrawal Details are never
    // taken as payee, and when no payee word is found the payee falls back to the date column. An
    // Amount column is dropped when both Out and In exist, but kept when only Out does. Datum
    // counts as a date word and When does not, and without a date or amount column there is no
    // mapping.
    const Case cases[] = {
        {"Date,Description,Amount,Balance", columns("Date", "Description", "Amount", {}, {}, {})},
        {"Booking Date,Value Date,Details,Debit,Credit", columns("Value Date", "Details", {}, "Debit", "Credit", {})},
        {"Date,Payee,Amount (EUR),Category", columns("Date", "Payee", "Amount (EUR)", {}, {}, "Category")},
        {"Date,Payout,Amount", columns("Date", "Date", "Amount", {}, {}, {})},
        {"Date,Out,In,Amount,Name", columns("Date", "Name", {}, "Out", "In", {})},
        {"Date,Amount,Withdrawal Details", columns("Date", "Date", "Amount", {}, {}, {})},
        {"Date,Out,Amount,Name", columns("Date", "Name", "Amount", {}, {}, {})},
        {"When,Amount,Datum", columns("Datum", "Datum", "Amount", {}, {}, {})},
        {"Date,Description", std::nullopt},
        {"Description,Amount", std::nullopt},
    };
    for (const auto& c : cases) {
        // Only the header line is given, so the guess rests on the header words alone.
        const auto table = tableOf(c.header + "\n");
        EXPECT_EQ(CSVImporter::guessMapping(table, true, "en_US"), c.mapping) << c.header;
    }
}

TEST(CsvImport, DetectsTheDateLayoutAndDecimalCommaOfTheColumns)
{
    const auto table = tableOf("Datum;Omschrijving;Bedrag af;Bedrag bij;Af;Bij\n"
                               "24.11.2026;Cafe;;;1,50;\n"
                               "03.12.2026;Loon;;;;1.234,50\n");
    // Only Af and Bij hold figures; the Bedrag columns stay empty in every row.
    auto mapping = columns("Datum", "Omschrijving", std::nullopt, "Af", "Bij");
    CSVImporter::refreshFormats(mapping, table, false, "en_US");
    EXPECT_EQ(mapping.dateFormat, DateFormat::dmy);
    // 1,50 and 1.234,50 both read only with a comma as the decimal separator, and 24.11 forces the
    // day to come first.
    EXPECT_TRUE(mapping.decimalComma);

    // A column that reads in no layout leaves the layout as it was.
    mapping.dateColumn = "Omschrijving";
    mapping.dateFormat = DateFormat::monDY;
    CSVImporter::refreshFormats(mapping, table, false, "en_US");
    EXPECT_EQ(mapping.dateFormat, DateFormat::monDY);
}

TEST(CsvImport, ReadsMoneyOutAndMoneyInColumnsBySizeAlone)
{
    const auto table = tableOf("Date,Payee,Out,In\n"
                               "2026-11-24,A,-12.50,\n"
                               "2026-11-24,B,3.00,10.00\n"
                               "2026-11-24,C,,\n"
                               "2026-11-24,D,,-4.00\n"
                               "2026-11-24,E\n");
    const CSVMapping mapping = columns("Date", "Payee", std::nullopt, "Out", "In");
    const auto result = CSVImporter::rows(table, mapping, 2, "en_US");
    std::vector<Amount> amounts;
    for (const auto& r : result.rows)
        amounts.push_back(r.amount);
    // Out and In are read by size alone: A gives -12500; B gives 10.00 in minus 3.00 out = 7000;
    // D's -4.00 in gives +4000. C has no figures and E is too short, so rows 3 and 5 are skipped.
    EXPECT_EQ(amounts, (std::vector<Amount>{-12500, 7000, 4000}));
    EXPECT_EQ(result.skipped, (std::vector<int>{3, 5}));
}

TEST(CsvImport, FlipsSignsRoundsAndCleansPayees)
{
    const std::string longPayee(250, 'P');
    const auto table = tableOf("Date,Payee,Amount,Memo\n"
                               "2026-11-24,\"Corner\n  Cafe\",12.345,  note  \n"
                               "2026-11-25," + longPayee + ",1,\n");
    // Aggregate order is date, payee, amount, out, in and memo.
    CSVMapping mapping{"Date", "Payee", "Amount", std::nullopt, std::nullopt, "Memo"};
    mapping.flipSign = true;
    const auto result = CSVImporter::rows(table, mapping, 2, "en_US");
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0].payee, "Corner Cafe");
    // 12.345 rounds to 12.35, stored as 12350 and then negated by flipSign; the quoted line break
    // and the memo's surrounding spaces are cleaned away.
    EXPECT_EQ(result.rows[0].amount, -12350);
    EXPECT_EQ(result.rows[0].memo, "note");
    EXPECT_EQ(result.rows[0].key, "2026-11-24|-12350|corner cafe");
    // The payee is cut to 200 characters, while the key keeps all 250 lower-cased, so two long
    // payees that differ only past the cut still get different keys.
    EXPECT_EQ(result.rows[1].payee, std::string(200, 'P'));
    EXPECT_EQ(result.rows[1].key, "2026-11-25|-1000|" + std::string(250, 'p'));

    // A memo column that is the payee column leaves the memo empty.
    mapping.memoColumn = "Payee";
    EXPECT_EQ(CSVImporter::rows(table, mapping, 2, "en_US").rows[0].memo, "");
}

TEST(CsvImport, CollapsesEveryKindOfWhiteSpaceInPayees)
{
    // Each cell holds runs of different white-space characters; each run becomes one space and
    // both ends are trimmed, while letters beyond ASCII pass through unchanged.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Corner Cafe", "Corner Cafe"},
        {"\"  Corner   Cafe \"", "Corner Cafe"},
        {"Corner\tCafe", "Corner Cafe"},
        {"\"Corner\r\nCafe\"", "Corner Cafe"},
        {"Corner\xC2\xA0\xE3\x80\x80" "Cafe", "Corner Cafe"},
        // A space carrying a combining mark is still one white-space character.
        {"Corner \xCC\x81" "Cafe", "Corner Cafe"},
        {"Caf\xC3\xA9  Nord", "Caf\xC3\xA9 Nord"},
        {"", ""},
    };
    std::string text = "Date,Payee,Amount\n";
    for (const auto& [cell, payee] : cases)
        text += "2026-11-24," + cell + ",1\n";
    const auto rows = CSVImporter::rows(tableOf(text), columns("Date", "Payee", "Amount"), 2, "en_US").rows;
    // The empty payee still yields a row, since its date and amount read.
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(rows[i].payee, cases[i].second) << cases[i].first;
}

TEST(CsvImport, CutsLongTextsAtWholeCharacters)
{
    // 199 letters and then an e with a combining accent: the accent stays with its letter.
    const std::string payee = std::string(199, 'a') + "e\xCC\x81" + "zzz";
    const auto table = tableOf("Date,Payee,Amount\n2026-11-24," + payee + ",1\n");
    const auto rows = CSVImporter::rows(table, columns("Date", "Payee", "Amount"), 2, "en_US").rows;
    ASSERT_EQ(rows.size(), 1u);
    // The cut falls after 200 whole characters, so the e and its accent count as one character and
    // only "zzz" is dropped.
    EXPECT_EQ(rows[0].payee, std::string(199, 'a') + "e\xCC\x81");
}

TEST(CsvImport, KeysLowerCaseBeyondAscii)
{
    // The key lower-cases letters beyond ASCII as well.
    EXPECT_EQ(CSVImporter::importKey(day(2026, 1, 2), -5, "ÉCOLE Straße"), "2026-01-02|-5|école straße");
}

TEST(CsvImport, TellsWhetherARememberedMappingFits)
{
    const auto table = tableOf("Date,Payee,Amount,Out,In\n");
    // A mapping fits only when every column it names exists with exactly that spelling; a mapping
    // with Out but no In does not fit, and neither does a memo column the table lacks.
    EXPECT_TRUE(CSVImporter::fits(columns("Date", "Payee", "Amount"), table));
    EXPECT_TRUE(CSVImporter::fits(columns("Date", "Payee", std::nullopt, "Out", "In"), table));
    EXPECT_FALSE(CSVImporter::fits(columns("Date", "Payee", std::nullopt, "Out"), table));
    EXPECT_FALSE(CSVImporter::fits(columns("date", "Payee", "Amount"), table));
    EXPECT_FALSE(CSVImporter::fits(columns("Date", "Payee", "Amount", std::nullopt, std::nullopt, "Memo"), table));
}

TEST(CsvImport, WarnsOnlyWhenDayAndMonthCouldBeSwapped)
{
    // Each space in the date list starts a new data row, and every row gets ",1" as its amount;
    // the date column also serves as the payee.
    const auto ambiguous = [](const std::string& dates, DateFormat layout) {
        std::string text = "Date,Amount\n";
        for (char c : dates)
            text += c == ' ' ? std::string(",1\n") : std::string(1, c);
        text += ",1\n";
        CSVMapping mapping = columns("Date", "Date", "Amount");
        mapping.dateFormat = layout;
        return CSVImporter::dayMonthAmbiguous(tableOf(text), mapping, "en_US");
    };
    // Both dates have a day and month of 12 or less that differ, so swapping them would still
    // read. The unreadable "x" row does not stop the warning, nor does 03/03.
    EXPECT_TRUE(ambiguous("01/02/2026 03/04/2026", DateFormat::dmy));
    EXPECT_TRUE(ambiguous("01/02/2026 x 03/03/2026", DateFormat::mdy));
    // 13 can only be a day, which settles the layout.
    EXPECT_FALSE(ambiguous("01/02/2026 13/04/2026", DateFormat::dmy));
    // Each date has the same day and month, so a swap would change nothing.
    EXPECT_FALSE(ambiguous("01/01/2026 02/02/2026", DateFormat::dmy));
    EXPECT_FALSE(ambiguous("2026-01-02", DateFormat::ymd));
}

TEST(CsvImport, MarksEachExistingLineAgainstOneRowAtMost)
{
    const Day d = day(2026, 11, 24);
    std::vector<ImportRow> rows{row(1, d, "Cafe", -1500, "2026-11-24|-1500|cafe"),
                                row(2, d, "Cafe", -1500, "2026-11-24|-1500|cafe"),
                                row(3, d, "Shop", -2000, "2026-11-24|-2000|shop")};
    // The one existing line, which has no key, is taken by the first matching row only; the
    // identical second row finds no free line and stays included.
    const auto marked = CSVImporter::markDuplicates(rows, {existingLine(d, -1500)});
    EXPECT_TRUE(marked[0].duplicate);
    EXPECT_FALSE(marked[0].include);
    EXPECT_FALSE(marked[1].duplicate);
    EXPECT_TRUE(marked[1].include);
    EXPECT_FALSE(marked[2].duplicate);
}

TEST(CsvImport, RecognisesAnImportedLineByItsKeyAfterItsPayeeChanged)
{
    const Day d = day(2026, 11, 24);
    // The key still ties the renamed line to the Corner Cafe row. Keys are matched before day and
    // amount, so the Bakery row cannot take that line first.
    Transaction renamed = existingLine(d, -1500, "2026-11-24|-1500|corner cafe");
    renamed.payee = "Coffee";
    // The earlier row has the same day and amount but is a different purchase.
    std::vector<ImportRow> rows{row(1, d, "Bakery", -1500, "2026-11-24|-1500|bakery"),
                                row(2, d, "Corner Cafe", -1500, "2026-11-24|-1500|corner cafe")};
    const auto marked = CSVImporter::markDuplicates(rows, {renamed});
    EXPECT_FALSE(marked[0].duplicate);
    EXPECT_TRUE(marked[0].include);
    EXPECT_TRUE(marked[1].duplicate);
    EXPECT_FALSE(marked[1].include);
}

TEST(CsvImport, AnImportedLineWhoseAmountWasEditedMarksOnlyTheRowItCameFrom)
{
    const Day d = day(2026, 11, 24);
    // Imported as -1.50, since corrected to -1.60 by hand; the statement also holds
    // a different purchase of -1.60 that day.
    const auto marked = CSVImporter::markDuplicates(
        {row(1, d, "Cafe", -1500, "2026-11-24|-1500|cafe"), row(2, d, "Bar", -1600, "2026-11-24|-1600|bar")},
        {existingLine(d, -1600, "2026-11-24|-1500|cafe")});
    EXPECT_TRUE(marked[0].duplicate);
    EXPECT_FALSE(marked[1].duplicate);
    EXPECT_TRUE(marked[1].include);
}

// The marks through a built index, checked against the rule spelled out line by
// line: rows recognised by key take the first free line with that key, then the
// other rows take the first free line of their day and amount, in account order.
// Every case is marked twice with one index: matching must not use the index up.
TEST(CsvImport, AnIndexOfTheAccountsLinesMarksLikeTheRuleEveryTime)
{
    // A reference for markDuplicates: a first pass claims lines by key for every row, and a second
    // pass gives each row still unmatched the first free line of its day and amount.
    const auto byRule = [](std::vector<ImportRow> rows, const std::vector<Transaction>& existing) {
        std::vector<bool> used(existing.size(), false), matched(rows.size(), false);
        const auto take = [&](auto same) {
            for (std::size_t i = 0; i < existing.size(); ++i)
                if (!used[i] && same(existing[i])) {
                    used[i] = true;
                    return true;
                }
            return false;
        };
        for (std::size_t r = 0; r < rows.size(); ++r)
            matched[r] = take([&](const Transaction& line) { return line.importKey == rows[r].key; });
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (!matched[r])
                matched[r] = take([&](const Transaction& line) {
                    return line.date == rows[r].date && line.amount == rows[r].amount;
                });
            // A row that comes in already flagged as a duplicate stays flagged, and include is
            // always the opposite of duplicate.
            rows[r].duplicate = rows[r].duplicate || matched[r];
            rows[r].include = !rows[r].duplicate;
        }
        return rows;
    };
    const auto key = [](int d, Amount amount, const std::string& payee) {
        return CSVImporter::importKey(day(2026, 11, d), amount, payee);
    };
    const auto check = [&](const std::vector<ImportRow>& rows, const std::vector<Transaction>& existing) {
        const auto expected = byRule(rows, existing);
        // The index is built once and used twice, so a second call would show any line claimed in
        // the first; the vector overload must agree with both.
        const CSVImporter::DuplicateIndex index(existing);
        EXPECT_EQ(CSVImporter::markDuplicates(rows, index), expected);
        EXPECT_EQ(CSVImporter::markDuplicates(rows, index), expected);
        EXPECT_EQ(CSVImporter::markDuplicates(rows, existing), expected);
    };

    struct Case {
        const char* name;
        std::vector<ImportRow> rows;
        std::vector<Transaction> existing;
        std::vector<bool> duplicates;
    };
    const Day d = day(2026, 11, 24);
    // In the keyed case, "cafe" keeps its own line, so "bar" takes the unkeyed one and "shop"
    // finds none. With two lines keyed "cafe", only two of the three "cafe" rows match.
    const std::vector<Case> cases{
        {"nothing in the account", {row(1, d, "Cafe", -1500, key(24, -1500, "cafe"))}, {}, {false}},
        {"three purchases of one day and amount, two in the account",
         {row(1, d, "Cafe", -1500, "a"), row(2, d, "Cafe", -1500, "b"), row(3, d, "Cafe", -1500, "c")},
         {existingLine(d, -1500), existingLine(d, -1500), existingLine(day(2026, 11, 25), -1500)},
         {true, true, false}},
        {"a keyed line is kept for its own row, a later row of its day and amount takes the next line",
         {row(1, d, "Bar", -1500, "bar"), row(2, d, "Cafe", -1500, "cafe"), row(3, d, "Shop", -1500, "shop")},
         {existingLine(d, -1500, "cafe"), existingLine(d, -1500)},
         {true, true, false}},
        {"one key imported twice marks two rows of that key, then none",
         {row(1, d, "Cafe", -1500, "cafe"), row(2, d, "Cafe", -1500, "cafe"), row(3, d, "Cafe", -1500, "cafe")},
         {existingLine(d, -1500, "cafe"), existingLine(d, -1500, "cafe")},
         {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c.rows, c.existing);
        std::vector<bool> duplicates;
        // The flags are also compared with literal values, so a fault shared by byRule and
        // markDuplicates still fails.
        for (const ImportRow& r : CSVImporter::markDuplicates(c.rows, CSVImporter::DuplicateIndex(c.existing)))
            duplicates.push_back(r.duplicate);
        EXPECT_EQ(duplicates, c.duplicates);
    }

    // Long chains: a few days and amounts, some keys, lines and rows interleaved.
    std::vector<Transaction> existing;
    std::vector<ImportRow> rows;
    unsigned seed = 7;
    // A fixed-seed generator; 600 draws over 3 days, 2 amounts and 3 payees make about a third
    // existing lines, half of them keyed, so keys and day-amount pairs collide often.
    const auto next = [&](unsigned below) { return (seed = seed * 1103515245u + 12345u) / 65536u % below; };
    for (int i = 0; i < 600; ++i) {
        const int dd = 1 + int(next(3));
        const Amount amount = -1000 * Amount(1 + next(2));
        const std::string payee = std::string(1, char('a' + next(3)));
        if (next(3) == 0)
            existing.push_back(existingLine(day(2026, 11, dd), amount,
                                            next(2) == 0 ? std::optional(key(dd, amount, payee)) : std::nullopt));
        else
            rows.push_back(row(int(rows.size()) + 1, day(2026, 11, dd), payee, amount, key(dd, amount, payee)));
    }
    check(rows, existing);
}
