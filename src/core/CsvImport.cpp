// Statement text to candidate lines: header row, column mapping, rows, duplicates.
#include "Csv.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace zentavo::CSVImporter {

namespace {

using Words = std::span<const std::string_view>;

// Header words, matched against lower-cased headers exactly or, for words longer than three
// characters, as whole text within a header.
constexpr std::string_view dateWords[]{"date", "transaction date", "txn date", "posting date", "posted date",
                                       "value date", "booking date", "datum", "fecha"};
constexpr std::string_view debitWords[]{"debit", "withdrawal", "withdrawals", "paid out",
                                        "money out", "out", "debit amount", "dr"};
constexpr std::string_view creditWords[]{"credit", "deposit", "deposits", "paid in",
                                         "money in", "in", "credit amount", "cr"};
constexpr std::string_view amountWords[]{"amount", "value", "transaction amount", "betrag", "importe", "sum"};
constexpr std::string_view payeeWords[]{"payee", "description", "narration", "details", "particulars",
                                        "merchant", "name", "transaction details", "remarks", "memo"};
constexpr std::string_view memoWords[]{"memo", "reference", "notes", "note", "ref", "category"};
// Every word of every list feeds HeaderFinder's exact-match table and its sorted letter masks.
constexpr std::array<Words, 6> allWordLists{dateWords, debitWords, creditWords, amountWords, payeeWords, memoWords};

// A header row is looked for only among the first 30 rows.
constexpr std::size_t headerSearchRows = 30;
// Payee and memo are cut to these many characters, counted by Text::prefixCharacters.
constexpr std::size_t payeeLimit = 200;
constexpr std::size_t memoLimit = 500;

// True when any of the date layouts reads the cell.
bool readsAsDate(DateLayout::Reader& dates, std::string_view cell)
{
    for (DateFormat layout : allCases<DateFormat>())
        if (dates.parse(layout, cell))
            return true;
    return false;
}

// A cell counts as text when it is non-empty, reads as neither an amount nor a date.
bool isTextCell(DateLayout::Reader& dates, std::string_view cell)
{
    return !cell.empty() && !AmountParser::parse(cell, std::nullopt) && !readsAsDate(dates, cell);
}

// Returns as soon as the second text cell is seen.
bool hasTwoTextCells(DateLayout::Reader& dates, const CSV::Row& row)
{
    int found = 0;
    for (const auto cell : row)
        if (isTextCell(dates, cell) && ++found == 2)
            return true;
    return false;
}

// Zero-based index to the one-based made name: index 0 gives "Column 1".
std::string columnName(std::size_t index) { return "Column " + std::to_string(index + 1); }

// The N of a text "column N" (N written without leading zeros), or 0.
std::size_t columnNumber(std::string_view lowered)
{
    // "column 12" gives 12; "column ", "column 012" and "column 3a" give 0, and more than ten
    // digits also give 0, which keeps n within 64 bits.
    constexpr std::string_view prefix = "column ";
    if (!lowered.starts_with(prefix) || lowered.size() == prefix.size() || lowered[prefix.size()] == '0' ||
        lowered.size() - prefix.size() > 10)
        return 0;
    std::size_t n = 0;
    for (char c : lowered.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + std::size_t(c - '0');
    }
    return n;
}

// Which letters a-z (either case) and whether a space a text holds. A header can only
// equal or contain a word when it holds all of the word's letters.
std::uint32_t letterMask(std::string_view text)
{
    // Bits 0...25 stand for the letters, bit 26 for a space: "Paid in" sets p, a, i, d, n and the
    // space bit.
    std::uint32_t mask = 0;
    for (char c : text) {
        if (c >= 'a' && c <= 'z')
            mask |= 1u << (c - 'a');
        else if (c >= 'A' && c <= 'Z')
            mask |= 1u << (c - 'A');
        else if (c == ' ')
            mask |= 1u << 26;
    }
    return mask;
}

} // namespace

// Finds headers by the word lists. Lower-cased headers are made only for the few
// whose letters could match, so a row of a million cells stays cheap.
class HeaderFinder {
public:
    // Headers whose mask no word has cannot equal a word, so only those with a matching mask are
    // lower-cased and looked up. A blank cell takes the mask of its made name "Column N", and a
    // repeated header gains the space bit of its " (k)" suffix. try_emplace keeps the first column
    // for each word.
    explicit HeaderFinder(const Headers& headers) : headers_(headers)
    {
        std::unordered_set<std::string_view> words;
        std::vector<std::uint32_t> wordMasks;
        for (const Words list : allWordLists)
            for (auto word : list) {
                words.insert(word);
                wordMasks.push_back(letterMask(word));
            }
        std::sort(wordMasks.begin(), wordMasks.end());
        // A made name is "Column N", perhaps with " (k)"; " (k)" adds a space to any other.
        const std::uint32_t made = letterMask("Column ");
        const std::uint32_t space = letterMask(" ");
        masks_.reserve(headers.size());
        for (std::size_t i = 0; i < headers.size(); ++i) {
            const std::string_view cell = headers.cell(i);
            std::uint32_t mask = made;
            if (!cell.empty())
                mask = (Text::isAscii(cell) ? letterMask(cell) : letterMask(Text::lower(cell))) |
                       (headers.repeat(i) ? space : 0);
            masks_.push_back(mask);
            // Equal texts have equal masks, so this sorted search rules out an exact match without
            // lower-casing.
            if (!std::binary_search(wordMasks.begin(), wordMasks.end(), mask))
                continue;
            if (const auto word = words.find(lowered(i)); word != words.end())
                exact_.try_emplace(*word, i);
        }
    }

    // The first header equal to a word (in word order), then the first containing
    // a word longer than 3 characters; a header already taken gives the word up.
    std::optional<std::string> find(Words words)
    {
        // First pass: exact matches in word order, so "date" beats "transaction date" when both
        // exist.
        for (auto word : words) {
            const auto it = exact_.find(word);
            if (it == exact_.end())
                continue;
            // take refuses a header another role already has; the next word is then tried.
            if (auto found = take(it->second))
                return found;
        }
        // Second pass: a header must hold every letter of the word (its mask a superset) before it
        // is lower-cased and searched.
        for (auto word : words) {
            if (word.size() <= 3)
                continue;
            const std::uint32_t mask = letterMask(word);
            for (std::size_t i = 0; i < masks_.size(); ++i) {
                if ((masks_[i] & mask) != mask || Text::findWhole(lowered(i), word) == std::string::npos)
                    continue;
                if (auto found = take(i))
                    return found;
                // Only the leftmost header containing the word is considered; if it is taken, the
                // next word is tried.
                break;
            }
        }
        return std::nullopt;
    }

private:
    // Lower-cases the display name, so a made "Column N" or a " (k)" suffix is part of what is
    // matched.
    std::string lowered(std::size_t i) const { return Text::lower(headers_[i]); }

    // avoid_ keeps every name this finder has handed out, so each header serves at most one role;
    // the order of find calls decides who wins.
    std::optional<std::string> take(std::size_t index)
    {
        std::string header = headers_[index];
        if (std::find(avoid_.begin(), avoid_.end(), header) != avoid_.end())
            return std::nullopt;
        avoid_.push_back(header);
        return header;
    }

    const Headers& headers_;
    std::vector<std::uint32_t> masks_;
    // Word -> the first header equal to it when lower-cased.
    std::unordered_map<std::string_view, std::size_t> exact_;
    std::vector<std::string> avoid_;
};

// The header row is kept in cells_ and read back as its first row; width_ counts the widest row,
// so later columns missing from the header get made names.
Headers::Headers(const CSV::Row& row, std::size_t width) : width_(std::max(width, row.size()))
{
    cells_.append(row);
    const CSV::Row cells = cells_.front();
    // Each written name lower-cased, back to back in one buffer; an empty cell has none.
    std::string lowered;
    std::vector<std::uint32_t> loweredEnds;
    loweredEnds.reserve(cells.size());
    // A made name "Column N" differs from every other made name; it is counted only
    // when a written name equals it: column N-1 -> the first column written so.
    std::unordered_map<std::size_t, std::size_t> claimed;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string_view cell = cells[i];
        if (!cell.empty()) {
            lowered += Text::lower(cell);
            // The new tail of the buffer is this cell's lower-cased name. With headers "" and
            // "Column 1", cell 1 reads as 1 and column 0 is blank, so column 0 is claimed by cell
            // 1.
            const std::size_t n = columnNumber(std::string_view(lowered).substr(i == 0 ? 0 : loweredEnds.back()));
            if (n >= 1 && n <= cells.size() && cells[n - 1].empty())
                claimed.try_emplace(n - 1, i);
        }
        loweredEnds.push_back(std::uint32_t(lowered.size()));
    }
    const auto loweredAt = [&](std::size_t i) {
        const std::size_t begin = i == 0 ? 0 : loweredEnds[i - 1];
        return std::string_view(lowered).substr(begin, loweredEnds[i] - begin);
    };

    // Occurrences are counted per lower-cased name, in column order.
    std::unordered_map<std::string_view, std::uint32_t> seen;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::string_view key = loweredAt(i);
        // A blank column is counted only when a written name claims its made name; it is then
        // counted under that name.
        if (key.empty()) {
            const auto claim = claimed.find(i);
            if (claim == claimed.end())
                continue;
            key = loweredAt(claim->second);
        }
        // The first occurrence keeps its plain name. In the example above, column 0 counts "column
        // 1" once and column 1 counts it twice, becoming "Column 1 (2)". Pairs are pushed in
        // column order, which repeat() searches.
        const std::uint32_t occurrence = ++seen[key];
        if (occurrence > 1)
            repeats_.emplace_back(std::uint32_t(i), occurrence);
    }
}

// A column beyond the header row reads as blank, and so receives a made name.
std::string_view Headers::cell(std::size_t i) const
{
    if (cells_.empty())
        return {};
    const CSV::Row row = cells_.front();
    return i < row.size() ? row[i] : std::string_view();
}

// Occurrences recorded start at 2, so 0 means no suffix.
std::uint32_t Headers::repeat(std::size_t i) const
{
    const auto it = std::lower_bound(repeats_.begin(), repeats_.end(), std::pair<std::uint32_t, std::uint32_t>(std::uint32_t(i), 0));
    return it != repeats_.end() && it->first == i ? it->second : 0;
}

// Display name: the written text or "Column N", plus " (k)" for a repeat, e.g. "amount (2)" for a
// second "Amount".
std::string Headers::operator[](std::size_t i) const
{
    const std::string_view written = cell(i);
    std::string name = written.empty() ? columnName(i) : std::string(written);
    if (const std::uint32_t k = repeat(i))
        name.append(" (").append(std::to_string(k)).append(")");
    return name;
}

// The inverse of operator[]: returns the leftmost column whose display name equals name.
std::optional<std::size_t> Headers::indexOf(std::string_view name) const
{
    // A made name "Column N" can only be column N's.
    std::optional<std::size_t> made;
    constexpr std::string_view prefix = "Column ";
    if (name.starts_with(prefix)) {
        std::size_t n = 0;
        for (std::size_t i = prefix.size(); i < name.size() && i < prefix.size() + 10 && name[i] >= '0' && name[i] <= '9'; ++i)
            n = n * 10 + std::size_t(name[i] - '0');
        // A made name counts only for a blank column whose full display name matches, so "Column
        // 2" does not find column 1 when it is shown as "Column 2 (2)".
        if (n >= 1 && n <= width_ && cell(n - 1).empty() && (*this)[n - 1] == name)
            made = n - 1;
    }
    if (cells_.empty())
        return made;
    const CSV::Row row = cells_.front();
    // Columns after a made match are not scanned; starts_with is a cheap filter before the display
    // name is built.
    for (std::size_t i = 0; i < row.size() && (!made || i < *made); ++i) {
        const std::string_view written = row[i];
        if (!written.empty() && name.starts_with(written) && (*this)[i] == name)
            return i;
    }
    return made;
}

namespace {

// Position of the first header named exactly `name`; nothing without a name.
std::optional<std::size_t> indexOf(const Headers& headers, const std::optional<std::string>& name)
{
    // No name gives no index.
    return name ? headers.indexOf(*name) : std::nullopt;
}

} // namespace

std::optional<Table> table(std::string_view text, const std::string& locale)
{
    CSV::Rows rows = CSV::parse(text);
    if (rows.empty())
        return std::nullopt;
    std::size_t width = 0;
    for (const auto row : rows)
        width = std::max(width, row.size());
    // A table needs at least two columns somewhere.
    if (width < 2)
        return std::nullopt;

    DateLayout::Reader dates(locale);
    std::size_t headerIndex = 0;
    // The header is the first of these rows that is at most one cell short of the widest row and
    // holds two text cells; otherwise row 0.
    for (std::size_t r = 0; r < std::min(rows.size(), headerSearchRows); ++r)
        if (rows[r].size() + 1 >= width && hasTwoTextCells(dates, rows[r])) {
            headerIndex = r;
            break;
        }

    Table result;
    result.headers = Headers(rows[headerIndex], width);
    // The data rows are the parsed rows after the header row, in place.
    rows.remove(headerIndex + 1, [](const CSV::Row& row) {
        return std::all_of(row.begin(), row.end(), [](std::string_view cell) { return cell.empty(); });
    });
    result.rows = std::move(rows);
    return result;
}

std::vector<std::string_view> column(const Table& table, const std::optional<std::string>& name)
{
    // No name or an unknown header gives an empty list.
    const auto index = indexOf(table.headers, name);
    if (!index)
        return {};
    std::vector<std::string_view> values;
    values.reserve(table.rows.size());
    for (const auto row : table.rows)
        values.push_back(row.at(index));
    return values;
}

// Calls run in a fixed order because each header goes to one role: date, money out, money in, then
// amount only when the pair is incomplete, payee, memo. A date column and either an amount or both
// money columns are required; payee falls back to the date column.
std::optional<CSVMapping> guessMapping(const Table& table, bool preferDayFirst, const std::string& locale)
{
    HeaderFinder finder(table.headers);
    const auto date = finder.find(dateWords);
    const auto moneyOut = finder.find(debitWords);
    const auto moneyIn = finder.find(creditWords);
    const bool pair = moneyOut && moneyIn;
    const auto amount = pair ? std::nullopt : finder.find(amountWords);
    const auto payee = finder.find(payeeWords);
    const auto memo = finder.find(memoWords);
    if (!date || (!amount && !pair))
        return std::nullopt;

    CSVMapping mapping;
    mapping.dateColumn = *date;
    mapping.payeeColumn = payee ? *payee : *date;
    mapping.amountColumn = amount;
    // With an amount found, a lone money-out or money-in column is dropped.
    if (!amount) {
        mapping.debitColumn = moneyOut;
        mapping.creditColumn = moneyIn;
    }
    mapping.memoColumn = memo;
    // Fills dateFormat and decimalComma from the table's cells.
    refreshFormats(mapping, table, preferDayFirst, locale);
    return mapping;
}

void refreshFormats(CSVMapping& mapping, const Table& table, bool preferDayFirst, const std::string& locale)
{
    // Layout detection reads no more than the first 500 non-blank dates.
    std::vector<std::string_view> dates;
    // No readable date leaves dateFormat as it was.
    if (const auto index = indexOf(table.headers, mapping.dateColumn))
        for (std::size_t r = 0; r < table.rows.size() && dates.size() < 500; ++r)
            if (const auto date = table.rows[r].at(index); !Text::isBlank(date))
                dates.push_back(date);
    const auto layouts = DateLayout::detect(dates, preferDayFirst, locale);
    if (!layouts.empty())
        mapping.dateFormat = layouts.front();

    // The votes of the amount column's cells, then those of money out and money in.
    long votes = 0;
    for (const auto& name : {mapping.amountColumn, mapping.debitColumn, mapping.creditColumn})
        if (const auto index = indexOf(table.headers, name))
            for (const auto row : table.rows)
                votes += AmountParser::decimalCommaVote(row.at(index));
    // Only a positive total selects the decimal comma; a tie keeps the point.
    mapping.decimalComma = votes > 0;
}

// Every named optional column must exist, date and payee must both resolve, and there must be an
// amount or both money columns.
bool fits(const CSVMapping& mapping, const Table& table)
{
    const auto has = [&](const std::optional<std::string>& name) { return indexOf(table.headers, name).has_value(); };
    for (const auto& name : {mapping.amountColumn, mapping.debitColumn, mapping.creditColumn, mapping.memoColumn})
        if (name && !has(name))
            return false;
    return has(mapping.dateColumn) && has(mapping.payeeColumn) &&
           (mapping.amountColumn || (mapping.debitColumn && mapping.creditColumn));
}

// True only when every date read by the chosen layout also reads swapped, and at least one gives a
// different day: "13/03/2024" fails as mdy, so false; "05/05/2024" is the same either way.
bool dayMonthAmbiguous(const Table& table, const CSVMapping& mapping, const std::string& locale)
{
    if (mapping.dateFormat != DateFormat::dmy && mapping.dateFormat != DateFormat::mdy)
        return false;
    const DateFormat other = mapping.dateFormat == DateFormat::dmy ? DateFormat::mdy : DateFormat::dmy;
    const auto index = indexOf(table.headers, mapping.dateColumn);
    if (!index)
        return false;
    DateLayout::Reader dates(locale);
    bool changes = false;
    for (const auto row : table.rows) {
        const std::string_view value = row.at(index);
        if (Text::trimWhite(value).empty())
            continue;
        const auto day = dates.parse(mapping.dateFormat, value);
        if (!day)
            continue;
        const auto swapped = dates.parse(other, value);
        if (!swapped)
            return false;
        changes = changes || *swapped != *day;
    }
    return changes;
}

// Built as date, then amount, then lower-cased payee, joined by '|': 5 March 2024 and "ACME Ltd"
// become "2024-03-05|", the amount's digits, "|acme ltd".
std::string importKey(Day date, Amount amount, std::string_view payee)
{
    std::string key;
    key.reserve(32 + payee.size());
    // Years 0...9999 are written by hand as four digits; others use Day::description().
    if (date.year >= 0 && date.year <= 9999) {
        char text[11] = {char('0' + date.year / 1000), char('0' + date.year / 100 % 10), char('0' + date.year / 10 % 10),
                         char('0' + date.year % 10), '-', char('0' + date.month / 10 % 10), char('0' + date.month % 10),
                         '-', char('0' + date.day / 10 % 10), char('0' + date.day % 10), '|'};
        key.append(text, sizeof text);
    } else {
        key += date.description();
        key += '|';
    }
    char number[24];
    const auto written = std::to_chars(number, number + sizeof number, amount);
    key.append(number, written.ptr);
    key += '|';
    // ASCII payees are lower-cased byte by byte in place; other text goes through Text::lower.
    if (Text::isAscii(payee)) {
        const std::size_t at = key.size();
        key.resize(at + payee.size());
        std::transform(payee.begin(), payee.end(), key.begin() + std::ptrdiff_t(at),
                       [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
    } else {
        key += Text::lower(payee);
    }
    return key;
}

// Each mapped name is resolved to its column once for all rows; a memo column equal to the payee
// column is dropped, so its text is not shown twice.
Result rows(const Table& table, const CSVMapping& mapping, int digits, const std::string& locale)
{
    const auto dateIndex = indexOf(table.headers, mapping.dateColumn);
    const auto payeeIndex = indexOf(table.headers, mapping.payeeColumn);
    const auto amountIndex = indexOf(table.headers, mapping.amountColumn);
    const auto outIndex = indexOf(table.headers, mapping.debitColumn);
    const auto inIndex = indexOf(table.headers, mapping.creditColumn);
    auto memoIndex = indexOf(table.headers, mapping.memoColumn);
    if (memoIndex && memoIndex == payeeIndex)
        memoIndex.reset();

    DateLayout::Reader dates(locale);
    Result result;
    result.rows.reserve(table.rows.size());
    // One-based position among data rows, used as the line id and in the skipped list.
    int number = 0;
    for (const auto& row : table.rows) {
        ++number;
        const auto date = dates.parse(mapping.dateFormat, row.at(dateIndex));
        // A row whose date does not read in the mapped layout is skipped and counted.
        if (!date) {
            result.skipped.push_back(number);
            continue;
        }
        Amount amount = 0;
        if (mapping.amountColumn) {
            const auto read = AmountParser::parse(row.at(amountIndex), mapping.decimalComma);
            if (!read) {
                result.skipped.push_back(number);
                continue;
            }
            amount = *read;
        } else {
            // Only the size of each figure counts: money out goes out, money in comes in.
            const auto out = AmountParser::parse(row.at(outIndex), mapping.decimalComma);
            const auto in = AmountParser::parse(row.at(inIndex), mapping.decimalComma);
            // A row is skipped only when neither cell reads; signs are ignored, so out "-12.50"
            // with in blank gives -12.50, and in 5 with out 2 gives 3.
            if (!out && !in) {
                result.skipped.push_back(number);
                continue;
            }
            const Amount outSize = out ? MoneyMath::abs(*out) : 0;
            amount = in ? MoneyMath::sub(MoneyMath::abs(*in), outSize) : MoneyMath::neg(outSize);
        }
        // Flip first, then round to the currency's digits.
        if (mapping.flipSign)
            amount = MoneyMath::neg(amount);
        amount = MoneyMath::round(amount, digits);

        std::string payee = Text::collapseWhite(row.at(payeeIndex));
        ImportRow line;
        line.id = number;
        line.date = *date;
        line.amount = amount;
        // The key uses the whole collapsed payee, before it is cut to payeeLimit.
        line.key = importKey(*date, amount, payee);
        line.payee = payee.size() > payeeLimit ? std::string(Text::prefixCharacters(payee, payeeLimit))
                                               : std::move(payee);
        const std::string_view memo = row.at(memoIndex);
        // The memo is cut to memoLimit characters.
        line.memo = memo.size() > memoLimit ? Text::prefixCharacters(memo, memoLimit) : memo;
        result.rows.push_back(std::move(line));
    }
    return result;
}

namespace {

// Mixes a day serial and an amount into one 64-bit hash for the day-and-amount table.
std::uint64_t dayAmountHash(std::int64_t serial, Amount amount)
{
    std::uint64_t h = std::uint64_t(serial) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(amount);
    h ^= h >> 32;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 29);
}

std::uint64_t keyHash(std::string_view key) { return std::hash<std::string_view>()(key); }

// Compares the stored top 32 bits of the hash before the key text, so most mismatches skip the
// string compare.
auto sameKey(std::string_view key, std::uint64_t hash)
{
    return [key, check = std::uint32_t(hash >> 32)](const auto& slot) { return slot.check == check && slot.key == key; };
}

auto sameDayAmount(std::int64_t serial, Amount amount)
{
    return [serial, amount](const auto& slot) { return slot.serial == serial && slot.amount == amount; };
}

} // namespace

// Head of the chain of lines with this key, or end.
std::uint32_t DuplicateIndex::firstWithKey(std::string_view key) const
{
    const std::uint64_t hash = keyHash(key);
    const KeySlot* slot = byKey_.find(hash, sameKey(key, hash));
    return slot ? slot->head : end;
}

// Head of the chain of lines with this day and amount, or end.
std::uint32_t DuplicateIndex::firstWithDayAmount(std::int64_t serial, Amount amount) const
{
    const DayAmountSlot* slot = byDayAmount_.find(dayAmountHash(serial, amount), sameDayAmount(serial, amount));
    return slot ? slot->head : end;
}

// byKey_ is sized for keyed lines only, byDayAmount_ for every line; both next arrays start as
// end.
DuplicateIndex::DuplicateIndex(const std::vector<Transaction>& existing)
    : byKey_(std::size_t(std::count_if(existing.begin(), existing.end(),
                                       [](const Transaction& line) { return line.importKey.has_value(); }))),
      byDayAmount_(existing.size()),
      // Line numbers fit 32 bits: no budget that fits in memory holds 4 billion lines.
      nextWithKey_(existing.size(), end), nextWithDayAmount_(existing.size(), end)
{
    // Sized for every line, the tables never grow.
    const auto rehashKey = [](const KeySlot& slot) { return keyHash(slot.key); };
    const auto rehashDayAmount = [](const DayAmountSlot& slot) { return dayAmountHash(slot.serial, slot.amount); };
    // Walking backwards makes each chain come out in list order.
    for (std::size_t i = existing.size(); i-- > 0;) {
        const Transaction& line = existing[i];
        const auto at = std::uint32_t(i);
        if (line.importKey) {
            const std::string_view key = *line.importKey;
            const std::uint64_t hash = keyHash(key);
            auto [slot, added] =
                byKey_.findOrAdd(hash, sameKey(key, hash), KeySlot{key, std::uint32_t(hash >> 32), at}, rehashKey);
            if (!added) {
                nextWithKey_[i] = slot.head;
                slot.head = at;
            }
        }
        // Every line joins a day-and-amount chain, keyed or not.
        const std::int64_t serial = line.date.serial();
        auto [slot, added] = byDayAmount_.findOrAdd(dayAmountHash(serial, line.amount), sameDayAmount(serial, line.amount),
                                                    DayAmountSlot{serial, line.amount, at}, rehashDayAmount);
        if (!added) {
            nextWithDayAmount_[i] = slot.head;
            slot.head = at;
        }
    }
}

// Each existing line can mark at most one row; used is shared by both passes.
std::vector<ImportRow> markDuplicates(std::vector<ImportRow> rows, const DuplicateIndex& index)
{
    using Line = std::uint32_t;
    constexpr Line end = DuplicateIndex::end;
    // The index stays as it is: this call's place in each chain is kept here, by
    // the chain's first line, so that every chain is walked once however many rows
    // it serves. Lines matched by key are skipped in the day-and-amount chains.
    constexpr Line unstarted = end - 1;  // no line number reaches it
    std::vector<bool> used(index.size(), false);
    std::vector<Line> keyCursor(index.size(), unstarted);
    std::vector<Line> dayAmountCursor(index.size(), unstarted);
    // Resumes at the chain's cursor, skips lines used by either pass, takes the first free one and
    // moves the cursor past it; an empty chain sets its cursor to end. Two rows sharing a key
    // against the chain 2, 5 take 2 then 5; a third finds none.
    const auto take = [&](Line head, std::vector<Line>& cursors, const std::vector<Line>& next) {
        Line& cursor = cursors[head];
        Line line = cursor == unstarted ? head : cursor;
        while (line != end && used[line])
            line = next[line];
        if (line == end) {
            cursor = end;
            return false;
        }
        used[line] = true;
        cursor = next[line];
        return true;
    };

    // Rows recognised by their key are matched first, so that an earlier row of the
    // same day and amount cannot use up the line a later row was imported as.
    std::vector<bool> matched(rows.size(), false);
    // The key pass is skipped when no existing line has a key.
    if (index.byKey_.size() > 0)
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const Line head = index.firstWithKey(rows[r].key);
            matched[r] = head != end && take(head, keyCursor, index.nextWithKey_);
        }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ImportRow& row = rows[r];
        if (!matched[r]) {
            const Line head = index.firstWithDayAmount(row.date.serial(), row.amount);
            matched[r] = head != end && take(head, dayAmountCursor, index.nextWithDayAmount_);
        }
        if (matched[r])
            row.duplicate = true;
        // A row already marked duplicate stays so, and is left out.
        row.include = !row.duplicate;
    }
    return rows;
}

std::vector<ImportRow> markDuplicates(std::vector<ImportRow> rows, const std::vector<Transaction>& existing)
{
    // Builds a fresh index for every call.
    return markDuplicates(std::move(rows), DuplicateIndex(existing));
}

} // namespace zentavo::CSVImporter
