// Bank statements in CSV form, and the date layouts they use.
//
// The import runs in stages, each a pure function: CSV::text turns the file's bytes
// into text, CSVImporter::table cuts it into a header row and data rows (through
// CSV::parse), guessMapping names the date, payee and amount columns, rows reads
// each line into an ImportRow, and markDuplicates ticks off the lines the account
// already holds. Nothing here throws: what cannot be read is an absent result.
// The transaction export is Budget::exportCSV (Model.h).
#pragma once

#include "Day.h"
#include "Model.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

namespace CSV {

// Larger inputs are refused: the limit on any file the user picks.
inline constexpr std::size_t maxBytes = 30'000'000;

using Rows = std::vector<std::vector<std::string>>;

// The file's bytes as UTF-8 text. A UTF-8 or UTF-16 byte-order mark fixes the
// encoding (nothing when the rest does not decode); without one: UTF-8, else
// Windows-1252, else Latin-1. Nothing for more than maxBytes bytes.
std::optional<std::string> text(std::string_view bytes);

// ',', ';', '\t' or '|': the one found on the most of the first 20 lines, counted
// outside double quotes. Comma when none occurs.
char detectDelimiter(std::string_view text);

// Rows of cells trimmed of spaces and tabs; blank lines give no row. Double quotes
// open a cell that may hold delimiters and line breaks. No delimiter (or one that
// is not ASCII): the detected one.
Rows parse(std::string_view text, std::optional<char> delimiter = std::nullopt);

} // namespace CSV

// What each DateFormat reads.
namespace DateLayout {

// The day `text` gives in `layout`, or nothing.
std::optional<Day> parse(DateFormat layout, std::string_view text);

// The layouts that read at least half of the column's first 500 non-blank values,
// most values read first; equal counts keep the order ymd, then dmy and mdy (dmy
// first when `preferDayFirst`), then dMonY, monDY.
std::vector<DateFormat> detect(const std::vector<std::string>& values, bool preferDayFirst);

// Whether `locale` (an ICU locale id) writes the day before the month.
bool prefersDayFirst(const std::string& locale);

// Month names are English abbreviations (and "sept") plus the abbreviated and full
// names of this locale, set once at start-up. Until then, English only.
void setMonthNameLocale(const std::string& locale);

} // namespace DateLayout

// One candidate line of a statement.
struct ImportRow {
    int id = 0;               // 1-based number of the line in Table::rows
    Day date;
    std::string payee;        // white space collapsed, at most 200 characters
    Amount amount = 0;        // rounded to the currency's digits
    std::string memo;         // at most 500 characters
    bool duplicate = false;   // already in the account
    bool include = true;      // ticked for import
    std::string key;          // stored as Transaction::importKey

    bool operator==(const ImportRow&) const = default;
};

namespace CSVImporter {

struct Table {
    std::vector<std::string> headers;            // one unique name per column
    std::vector<std::vector<std::string>> rows;  // data rows below the header row, not padded
};

struct Result {
    std::vector<ImportRow> rows;
    std::vector<int> skipped;  // numbers of lines without a readable date or amount
};

// The header row (found among the first 30 rows) and the data rows below it.
// Nothing when the text has no row of at least 2 cells.
std::optional<Table> table(std::string_view text);

// The values of the first column named `name`; empty when there is none.
std::vector<std::string> column(const Table& table, const std::optional<std::string>& name);

// Names the columns by their headers; nothing without a date column and an amount
// column (or a money-out and a money-in column).
std::optional<CSVMapping> guessMapping(const Table& table, bool preferDayFirst);

// Detects the date layout (kept when none fits) and the decimal comma.
void refreshFormats(CSVMapping& mapping, const Table& table, bool preferDayFirst);

// Whether a remembered mapping names only columns this table has.
bool fits(const CSVMapping& mapping, const Table& table);

// Whether every date could be read with day and month swapped, and one would change.
bool dayMonthAmbiguous(const Table& table, const CSVMapping& mapping);

// Reads every data line; `digits` are the currency's minor digits.
Result rows(const Table& table, const CSVMapping& mapping, int digits);

// "2026-11-24|-1500|corner cafe": date, rounded amount, lower-cased payee.
std::string importKey(Day date, Amount amount, std::string_view payee);

// Marks the rows the account already holds: first by import key, then by date and
// amount. Each existing line marks at most one row.
std::vector<ImportRow> markDuplicates(std::vector<ImportRow> rows, const std::vector<Transaction>& existing);

} // namespace CSVImporter

} // namespace zentavo

template <> struct std::hash<zentavo::ImportRow> {
    std::size_t operator()(const zentavo::ImportRow& row) const noexcept;
};
