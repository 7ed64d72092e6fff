// Bank statements in CSV form, and the date layouts they use.
//
// The import runs in stages, each a pure function: CSV::text turns the file's bytes
// into text, CSVImporter::table cuts it into a header row and data rows (through
// CSV::parse), guessMapping names the date, payee and amount columns, rows reads
// each line into an ImportRow, and markDuplicates ticks off the lines the account
// already holds (through a DuplicateIndex of them, which can be kept for the next
// marking). Nothing here throws: what cannot be read is an absent result.
// The transaction export is Budget::exportCSV (Model.h).
#pragma once

#include "Day.h"
#include "Model.h"
#include "ProbingTable.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

namespace CSV {

// Larger inputs are refused: the limit on any file the user picks.
inline constexpr std::size_t maxBytes = 30'000'000;

class Rows;
class RowsBuilder;

// Walks a list by position, giving each entry by value (a view or a new text).
template <class List, class Value> class IndexIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using reference = Value;
    using pointer = void;

    IndexIterator() = default;
    IndexIterator(const List* list, std::size_t index) : list_(list), index_(index) {}
    Value operator*() const { return (*list_)[index_]; }
    IndexIterator& operator++()
    {
        ++index_;
        return *this;
    }
    IndexIterator operator++(int)
    {
        IndexIterator before = *this;
        ++index_;
        return before;
    }
    bool operator==(const IndexIterator& other) const { return index_ == other.index_; }

private:
    const List* list_ = nullptr;
    std::size_t index_ = 0;
};

// One row of cells: views into its Rows, valid while that Rows lives unchanged.
class Row {
public:
    using const_iterator = IndexIterator<Row, std::string_view>;
    using iterator = const_iterator;
    using value_type = std::string_view;

    std::size_t size() const { return last_ - first_; }
    bool empty() const { return first_ == last_; }
    std::string_view operator[](std::size_t i) const;
    // The cell at `i`, or the empty text when the row is shorter.
    std::string_view at(std::optional<std::size_t> i) const { return i && *i < size() ? (*this)[*i] : std::string_view(); }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend class Rows;
    Row(const Rows* rows, std::size_t first, std::size_t last) : rows_(rows), first_(first), last_(last) {}
    const Rows* rows_;
    std::size_t first_, last_; // cell numbers in rows_
};

// Rows of cell texts in file order, each row as long as it was written. The texts
// lie back to back in one buffer and each cell costs four bytes more, so that
// a file of millions of empty cells stays small.
class Rows {
public:
    using const_iterator = IndexIterator<Rows, Row>;
    using iterator = const_iterator;
    using value_type = Row;

    Rows() = default;
    // A small table written out: Rows{{"Date", "Amount"}, {"2026-11-24", "-1.50"}}.
    Rows(std::initializer_list<std::initializer_list<std::string_view>> rows);

    std::size_t size() const { return rowEnds_.size(); }
    bool empty() const { return rowEnds_.empty(); }
    Row operator[](std::size_t r) const { return {this, r == 0 ? 0 : rowEnds_[r - 1], rowEnds_[r]}; }
    Row front() const { return (*this)[0]; }
    Row back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // A copy of `row` as the last row.
    void append(const Row& row);
    // Drops the first `count` rows and, after them, every row that `drop` picks; the
    // others keep their order. Memory the dropped rows took is given back when it was
    // most of the whole.
    template <class Drop> void remove(std::size_t count, Drop drop);

    bool operator==(const Rows&) const = default;

private:
    friend class Row;
    friend class RowsBuilder;

    std::string_view cell(std::size_t c) const
    {
        const std::uint32_t begin = c == 0 ? 0 : cellEnds_[c - 1];
        return std::string_view(text_).substr(begin, cellEnds_[c] - begin);
    }
    void endRow() { rowEnds_.push_back(std::uint32_t(cellEnds_.size())); }
    void compact(const std::vector<bool>& keep);

    std::string text_;                     // every cell's text, in order
    std::vector<std::uint32_t> cellEnds_;  // where each cell ends in text_
    std::vector<std::uint32_t> rowEnds_;   // where each row ends in cellEnds_
};

inline std::string_view Row::operator[](std::size_t i) const { return rows_->cell(first_ + i); }

template <class Drop> void Rows::remove(std::size_t count, Drop drop)
{
    std::vector<bool> keep(size(), false);
    for (std::size_t r = count; r < size(); ++r)
        keep[r] = !drop((*this)[r]);
    compact(keep);
}

// The file's bytes as UTF-8 text. A UTF-8 or UTF-16 byte-order mark fixes the
// encoding (nothing when the rest does not decode); without one: UTF-8, else
// Windows-1252, else Latin-1. Nothing for more than maxBytes bytes.
std::optional<std::string> text(std::string_view bytes);

// The text of bytes that are UTF-8 already (the usual statement): the bytes
// themselves, a UTF-8 byte-order mark left out, with nothing decoded or copied.
// Nothing when text() would decode them, or refuse them.
std::optional<std::string_view> utf8Text(std::string_view bytes);

// ',', ';', '\t' or '|': the one found on the most of the first 20 lines, counted
// outside double quotes. Comma when none occurs.
char detectDelimiter(std::string_view text);

// Rows of cells trimmed of spaces and tabs; blank lines give no row. Double quotes
// open a cell that may hold delimiters and line breaks. No delimiter (or one that
// is not ASCII): the detected one. A text of 4 GiB or more (far beyond any file
// text() accepts) gives no rows.
Rows parse(std::string_view text, std::optional<char> delimiter = std::nullopt);

} // namespace CSV

// What each DateFormat reads. `locale` is an ICU locale id such as "de_DE": besides
// the English month abbreviations (and "sept"), dates may name months by that
// locale's abbreviated and full names.
namespace DateLayout {

// The day `text` gives in `layout`, or nothing.
std::optional<Day> parse(DateFormat layout, std::string_view text, const std::string& locale);

// Reads many dates in one locale, looking its month names up once, on the first
// date that needs them.
class Reader {
public:
    explicit Reader(std::string locale) : locale_(std::move(locale)) {}
    std::optional<Day> parse(DateFormat layout, std::string_view text);

    struct MonthNames;

private:
    std::string locale_;
    std::shared_ptr<const MonthNames> names_;
};

// The layouts that read at least half of the column's first 500 non-blank values,
// most values read first; equal counts keep the order ymd, then dmy and mdy (dmy
// first when `preferDayFirst`), then dMonY, monDY.
std::vector<DateFormat> detect(const std::vector<std::string_view>& values, bool preferDayFirst,
                               const std::string& locale);

// Whether `locale` writes the day before the month.
bool prefersDayFirst(const std::string& locale);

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

class HeaderFinder;

// The names of a table's columns, one per cell of its widest row: the header row's
// cells, an empty one named "Column N" (N counting from 1), a name met before
// (in any letter case) followed by " (k)" for its k-th time, and "Column N" for
// every column past the header row's end. Names are made when asked for, so a row
// of millions of empty cells costs no more than the row itself.
class Headers {
public:
    using const_iterator = CSV::IndexIterator<Headers, std::string>;
    using iterator = const_iterator;
    using value_type = std::string;

    Headers() = default;
    // The names for a header row in a table `width` columns wide.
    Headers(const CSV::Row& row, std::size_t width);

    std::size_t size() const { return width_; }
    bool empty() const { return width_ == 0; }
    std::string operator[](std::size_t i) const;
    std::string front() const { return (*this)[0]; }
    std::string back() const { return (*this)[width_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, width_}; }

    // The position of the first column named exactly `name`.
    std::optional<std::size_t> indexOf(std::string_view name) const;

    bool operator==(const Headers&) const = default;

private:
    friend class HeaderFinder;

    // The header cell of a column, empty when the column has none or an empty one.
    std::string_view cell(std::size_t i) const;
    // The k of the column's " (k)", or 0.
    std::uint32_t repeat(std::size_t i) const;

    CSV::Rows cells_;  // the header row alone
    std::size_t width_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> repeats_;  // (column, k), by column
};

// More columns than any bank statement has (a statement has a few dozen at most).
// The import sheet refuses a wider table before it names a single column, so that
// a file of millions of cells in a row never becomes millions of column choices.
inline constexpr std::size_t maxColumns = 1000;

struct Table {
    Headers headers;
    CSV::Rows rows;  // data rows below the header row, not padded
};

struct Result {
    std::vector<ImportRow> rows;
    std::vector<int> skipped;  // numbers of lines without a readable date or amount
};

// The header row (found among the first 30 rows) and the data rows below it.
// Nothing when the text has no row of at least 2 cells. `locale` names the months
// a date cell may hold (see DateLayout).
std::optional<Table> table(std::string_view text, const std::string& locale);

// The values of the first column named `name`, views into the table; empty when there is none.
std::vector<std::string_view> column(const Table& table, const std::optional<std::string>& name);

// Names the columns by their headers; nothing without a date column and an amount
// column (or a money-out and a money-in column).
std::optional<CSVMapping> guessMapping(const Table& table, bool preferDayFirst, const std::string& locale);

// Detects the date layout (kept when none fits) and the decimal comma.
void refreshFormats(CSVMapping& mapping, const Table& table, bool preferDayFirst, const std::string& locale);

// Whether a remembered mapping names only columns this table has.
bool fits(const CSVMapping& mapping, const Table& table);

// Whether every date could be read with day and month swapped, and one would change.
bool dayMonthAmbiguous(const Table& table, const CSVMapping& mapping, const std::string& locale);

// Reads every data line; `digits` are the currency's minor digits.
Result rows(const Table& table, const CSVMapping& mapping, int digits, const std::string& locale);

// "2026-11-24|-1500|corner cafe": date, rounded amount, lower-cased payee.
std::string importKey(Day date, Amount amount, std::string_view payee);

// The account's lines found by import key and by day and amount, for marking
// duplicates again and again without building the tables each time. It views the
// lines' import keys: it stays valid while the list it was built from lives
// unchanged (neither moved elements nor edited keys). Matching never changes it.
class DuplicateIndex {
public:
    // No default: markDuplicates(rows, {}) stays the call with no lines.
    explicit DuplicateIndex(const std::vector<Transaction>& existing);
    // A copy would view the same lines as the original; an index is moved or built anew.
    DuplicateIndex(const DuplicateIndex&) = delete;
    DuplicateIndex& operator=(const DuplicateIndex&) = delete;
    DuplicateIndex(DuplicateIndex&&) = default;
    DuplicateIndex& operator=(DuplicateIndex&&) = default;

    // The number of lines indexed.
    std::size_t size() const { return nextWithDayAmount_.size(); }

private:
    friend std::vector<ImportRow> markDuplicates(std::vector<ImportRow> rows, const DuplicateIndex& index);

    static constexpr std::uint32_t end = std::numeric_limits<std::uint32_t>::max();

    // The lines that share a key (or a day and amount) form a chain in account
    // order: a table's slot holds the chain's first line, `next` links it on. The
    // tables are ProbingTables sized for every line at once; a slot whose head is
    // `end` is free. Measured against std::unordered_map on 200,000 lines and
    // 300,000 rows: built in 28 against 117 ms, matched in 50 against 118 ms.
    struct KeySlot {
        std::string_view key;
        std::uint32_t check = 0;  // the hash's upper half, compared before the key
        std::uint32_t head = end;
        bool free() const { return head == end; }
    };
    struct DayAmountSlot {
        std::int64_t serial = 0;
        Amount amount = 0;
        std::uint32_t head = end;
        bool free() const { return head == end; }
    };
    // The chain's first line, or end.
    std::uint32_t firstWithKey(std::string_view key) const;
    std::uint32_t firstWithDayAmount(std::int64_t serial, Amount amount) const;

    ProbingTable<KeySlot> byKey_;
    ProbingTable<DayAmountSlot> byDayAmount_;
    std::vector<std::uint32_t> nextWithKey_;
    std::vector<std::uint32_t> nextWithDayAmount_;
};

// Marks the rows the account already holds: first by import key, then by date and
// amount. Each existing line marks at most one row.
std::vector<ImportRow> markDuplicates(std::vector<ImportRow> rows, const DuplicateIndex& index);
std::vector<ImportRow> markDuplicates(std::vector<ImportRow> rows, const std::vector<Transaction>& existing);

} // namespace CSVImporter

} // namespace zentavo
