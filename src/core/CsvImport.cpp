// Statement text to candidate lines: header row, column mapping, rows, duplicates.
#include "Csv.h"
#include "CsvUnicode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace zentavo::CSVImporter {

namespace {

using Words = std::vector<std::string_view>;

const Words dateWords{"date", "transaction date", "txn date", "posting date", "posted date",
                      "value date", "booking date", "datum", "fecha"};
const Words debitWords{"debit", "withdrawal", "withdrawals", "paid out", "money out", "out", "debit amount", "dr"};
const Words creditWords{"credit", "deposit", "deposits", "paid in", "money in", "in", "credit amount", "cr"};
const Words amountWords{"amount", "value", "transaction amount", "betrag", "importe", "sum"};
const Words payeeWords{"payee", "description", "narration", "details", "particulars",
                       "merchant", "name", "transaction details", "remarks", "memo"};
const Words memoWords{"memo", "reference", "notes", "note", "ref", "category"};

constexpr std::size_t headerSearchRows = 30;
constexpr std::size_t payeeLimit = 200;
constexpr std::size_t memoLimit = 500;

bool readsAsDate(std::string_view cell)
{
    for (DateFormat layout : allCases<DateFormat>())
        if (DateLayout::parse(layout, cell))
            return true;
    return false;
}

bool isTextCell(const std::string& cell)
{
    return !cell.empty() && !AmountParser::parse(cell, std::nullopt) && !readsAsDate(cell);
}

bool hasTwoTextCells(const std::vector<std::string>& row)
{
    int found = 0;
    for (const auto& cell : row)
        if (isTextCell(cell) && ++found == 2)
            return true;
    return false;
}

std::string columnName(std::size_t index) { return "Column " + std::to_string(index + 1); }

// Position of the first header named exactly `name`.
std::optional<std::size_t> indexOf(const std::vector<std::string>& headers, const std::optional<std::string>& name)
{
    if (!name)
        return std::nullopt;
    const auto it = std::find(headers.begin(), headers.end(), *name);
    if (it == headers.end())
        return std::nullopt;
    return std::size_t(it - headers.begin());
}

const std::string& cellAt(const std::vector<std::string>& row, std::optional<std::size_t> index)
{
    static const std::string empty;
    return index && *index < row.size() ? row[*index] : empty;
}

// Which letters a-z (either case) and whether a space a text holds. A header can only
// equal or contain a word when it holds all of the word's letters.
std::uint32_t letterMask(std::string_view text)
{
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

const std::vector<const Words*>& allWordLists()
{
    static const std::vector<const Words*> lists{&dateWords, &debitWords, &creditWords,
                                                 &amountWords, &payeeWords, &memoWords};
    return lists;
}

// Finds headers by the word lists. Lower-cased headers are made only for the few
// whose letters could match, so a row of a million cells stays cheap.
class HeaderFinder {
public:
    explicit HeaderFinder(const std::vector<std::string>& headers) : headers_(headers)
    {
        std::unordered_set<std::string_view> words;
        std::vector<std::uint32_t> wordMasks;
        for (const Words* list : allWordLists())
            for (auto word : *list) {
                words.insert(word);
                wordMasks.push_back(letterMask(word));
            }
        std::sort(wordMasks.begin(), wordMasks.end());
        masks_.reserve(headers.size());
        for (std::size_t i = 0; i < headers.size(); ++i) {
            if (!csvtext::isAscii(headers[i]))
                nonAscii_.emplace(i, csvtext::lower(headers[i]));
            masks_.push_back(letterMask(loweredView(i)));
            if (!std::binary_search(wordMasks.begin(), wordMasks.end(), masks_.back()))
                continue;
            const std::string lowered = this->lowered(i);
            if (const auto word = words.find(lowered); word != words.end())
                exact_.try_emplace(*word, i);
        }
    }

    // The first header equal to a word (in word order), then the first containing
    // a word longer than 3 characters; a header already taken gives the word up.
    std::optional<std::string> find(const Words& words)
    {
        for (auto word : words) {
            const auto it = exact_.find(word);
            if (it == exact_.end())
                continue;
            if (auto found = take(it->second))
                return found;
        }
        for (auto word : words) {
            if (word.size() <= 3)
                continue;
            const std::uint32_t mask = letterMask(word);
            for (std::size_t i = 0; i < masks_.size(); ++i) {
                if ((masks_[i] & mask) != mask || loweredView(i).size() < word.size() ||
                    csvtext::findWhole(lowered(i), word) == std::string::npos)
                    continue;
                if (auto found = take(i))
                    return found;
                break;
            }
        }
        return std::nullopt;
    }

private:
    // The header itself when it is ASCII (its lower-case form has the same length).
    std::string_view loweredView(std::size_t i) const
    {
        const auto it = nonAscii_.find(i);
        return it == nonAscii_.end() ? std::string_view(headers_[i]) : std::string_view(it->second);
    }

    std::string lowered(std::size_t i) const
    {
        const auto it = nonAscii_.find(i);
        return it == nonAscii_.end() ? csvtext::lower(headers_[i]) : it->second;
    }

    std::optional<std::string> take(std::size_t index)
    {
        const std::string& header = headers_[index];
        if (std::find(avoid_.begin(), avoid_.end(), header) != avoid_.end())
            return std::nullopt;
        avoid_.push_back(header);
        return header;
    }

    const std::vector<std::string>& headers_;
    std::vector<std::uint32_t> masks_;
    std::unordered_map<std::size_t, std::string> nonAscii_;
    // Word -> the first header equal to it when lower-cased.
    std::unordered_map<std::string_view, std::size_t> exact_;
    std::vector<std::string> avoid_;
};

} // namespace

std::optional<Table> table(std::string_view text)
{
    CSV::Rows rows = CSV::parse(text);
    if (rows.empty())
        return std::nullopt;
    std::size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.size());
    if (width < 2)
        return std::nullopt;

    std::size_t headerIndex = 0;
    for (std::size_t r = 0; r < std::min(rows.size(), headerSearchRows); ++r)
        if (rows[r].size() + 1 >= width && hasTwoTextCells(rows[r])) {
            headerIndex = r;
            break;
        }

    Table result;
    auto& headers = result.headers;
    headers = std::move(rows[headerIndex]);
    headers.reserve(width);
    // Names are compared lower-cased: the key is a view of the name itself when it has
    // nothing to lower, else of its lower-cased copy. A name that gets a number
    // appended is never a key, so no view changes under the map.
    std::deque<std::string> loweredNames;
    std::unordered_map<std::string_view, int> seen;
    seen.reserve(headers.size());
    for (std::size_t i = 0; i < headers.size(); ++i) {
        std::string& name = headers[i];
        if (name.empty())
            name = columnName(i);
        std::string_view key = name;
        if (std::any_of(name.begin(), name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c & 0x80); }))
            key = loweredNames.emplace_back(csvtext::lower(name));
        const int occurrence = ++seen[key];
        if (occurrence > 1)
            name.append(" (").append(std::to_string(occurrence)).append(")");
    }
    while (headers.size() < width)
        headers.push_back(columnName(headers.size()));

    // The data rows are the parsed rows after the header row, in place.
    rows.erase(rows.begin(), rows.begin() + std::ptrdiff_t(headerIndex) + 1);
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const std::vector<std::string>& row) {
                                  return std::all_of(row.begin(), row.end(),
                                                     [](const std::string& cell) { return cell.empty(); });
                              }),
               rows.end());
    result.rows = std::move(rows);
    return result;
}

std::vector<std::string> column(const Table& table, const std::optional<std::string>& name)
{
    const auto index = indexOf(table.headers, name);
    if (!index)
        return {};
    std::vector<std::string> values;
    values.reserve(table.rows.size());
    for (const auto& row : table.rows)
        values.push_back(cellAt(row, index));
    return values;
}

std::optional<CSVMapping> guessMapping(const Table& table, bool preferDayFirst)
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
    if (!amount) {
        mapping.debitColumn = moneyOut;
        mapping.creditColumn = moneyIn;
    }
    mapping.memoColumn = memo;
    refreshFormats(mapping, table, preferDayFirst);
    return mapping;
}

void refreshFormats(CSVMapping& mapping, const Table& table, bool preferDayFirst)
{
    // Layout detection reads no more than the first 500 non-blank dates.
    std::vector<std::string> dates;
    if (const auto index = indexOf(table.headers, mapping.dateColumn)) {
        std::size_t samples = 0;
        for (std::size_t r = 0; r < table.rows.size() && samples < 500; ++r) {
            dates.push_back(cellAt(table.rows[r], index));
            samples += csvtext::isBlank(dates.back()) ? 0 : 1;
        }
    }
    const auto layouts = DateLayout::detect(dates, preferDayFirst);
    if (!layouts.empty())
        mapping.dateFormat = layouts.front();
    std::vector<std::string> amounts = column(table, mapping.amountColumn);
    for (const auto& other : {mapping.debitColumn, mapping.creditColumn}) {
        auto values = column(table, other);
        amounts.insert(amounts.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    }
    mapping.decimalComma = AmountParser::detectDecimalComma(amounts);
}

bool fits(const CSVMapping& mapping, const Table& table)
{
    const auto has = [&](const std::optional<std::string>& name) { return indexOf(table.headers, name).has_value(); };
    for (const auto& name : {mapping.amountColumn, mapping.debitColumn, mapping.creditColumn, mapping.memoColumn})
        if (name && !has(name))
            return false;
    return has(mapping.dateColumn) && has(mapping.payeeColumn) &&
           (mapping.amountColumn || (mapping.debitColumn && mapping.creditColumn));
}

bool dayMonthAmbiguous(const Table& table, const CSVMapping& mapping)
{
    if (mapping.dateFormat != DateFormat::dmy && mapping.dateFormat != DateFormat::mdy)
        return false;
    const DateFormat other = mapping.dateFormat == DateFormat::dmy ? DateFormat::mdy : DateFormat::dmy;
    bool changes = false;
    for (const auto& value : column(table, mapping.dateColumn)) {
        if (csvtext::trimWhite(value).empty())
            continue;
        const auto day = DateLayout::parse(mapping.dateFormat, value);
        if (!day)
            continue;
        const auto swapped = DateLayout::parse(other, value);
        if (!swapped)
            return false;
        changes = changes || *swapped != *day;
    }
    return changes;
}

std::string importKey(Day date, Amount amount, std::string_view payee)
{
    std::string key;
    key.reserve(32 + payee.size());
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
    if (csvtext::isAscii(payee)) {
        const std::size_t at = key.size();
        key.resize(at + payee.size());
        std::transform(payee.begin(), payee.end(), key.begin() + std::ptrdiff_t(at),
                       [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
    } else {
        key += csvtext::lower(payee);
    }
    return key;
}

Result rows(const Table& table, const CSVMapping& mapping, int digits)
{
    const auto dateIndex = indexOf(table.headers, mapping.dateColumn);
    const auto payeeIndex = indexOf(table.headers, mapping.payeeColumn);
    const auto amountIndex = indexOf(table.headers, mapping.amountColumn);
    const auto outIndex = indexOf(table.headers, mapping.debitColumn);
    const auto inIndex = indexOf(table.headers, mapping.creditColumn);
    auto memoIndex = indexOf(table.headers, mapping.memoColumn);
    if (memoIndex && memoIndex == payeeIndex)
        memoIndex.reset();

    Result result;
    result.rows.reserve(table.rows.size());
    int number = 0;
    for (const auto& row : table.rows) {
        ++number;
        const auto date = DateLayout::parse(mapping.dateFormat, cellAt(row, dateIndex));
        if (!date) {
            result.skipped.push_back(number);
            continue;
        }
        Amount amount = 0;
        if (mapping.amountColumn) {
            const auto read = AmountParser::parse(cellAt(row, amountIndex), mapping.decimalComma);
            if (!read) {
                result.skipped.push_back(number);
                continue;
            }
            amount = *read;
        } else {
            // Only the size of each figure counts: money out goes out, money in comes in.
            const auto out = AmountParser::parse(cellAt(row, outIndex), mapping.decimalComma);
            const auto in = AmountParser::parse(cellAt(row, inIndex), mapping.decimalComma);
            if (!out && !in) {
                result.skipped.push_back(number);
                continue;
            }
            const Amount outSize = out ? MoneyMath::abs(*out) : 0;
            amount = in ? MoneyMath::sub(MoneyMath::abs(*in), outSize) : MoneyMath::neg(outSize);
        }
        if (mapping.flipSign)
            amount = MoneyMath::neg(amount);
        amount = MoneyMath::round(amount, digits);

        std::string payee = csvtext::collapseWhite(cellAt(row, payeeIndex));
        ImportRow line;
        line.id = number;
        line.date = *date;
        line.amount = amount;
        line.key = importKey(*date, amount, payee);
        line.payee = payee.size() > payeeLimit ? std::string(csvtext::prefixCharacters(payee, payeeLimit))
                                               : std::move(payee);
        const std::string& memo = cellAt(row, memoIndex);
        line.memo = memo.size() > memoLimit ? std::string(csvtext::prefixCharacters(memo, memoLimit)) : memo;
        result.rows.push_back(std::move(line));
    }
    return result;
}

std::vector<ImportRow> markDuplicates(std::vector<ImportRow> rows, const std::vector<Transaction>& existing)
{
    // The existing lines that share a key (or a day and amount) form a chain in
    // account order: the table holds the chain's next free line, `next` links it on.
    constexpr std::size_t end = std::numeric_limits<std::size_t>::max();
    struct DayAmount {
        std::int64_t serial;
        Amount amount;
        bool operator==(const DayAmount&) const = default;
    };
    struct DayAmountHash {
        std::size_t operator()(const DayAmount& k) const noexcept
        {
            return std::hash<std::uint64_t>()(std::uint64_t(k.serial) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(k.amount));
        }
    };
    std::unordered_map<std::string_view, std::size_t> byKey;
    std::unordered_map<DayAmount, std::size_t, DayAmountHash> byDayAmount;
    byKey.reserve(existing.size());
    byDayAmount.reserve(existing.size());
    std::vector<std::size_t> nextWithKey(existing.size(), end);
    std::vector<std::size_t> nextWithDayAmount(existing.size(), end);
    // Walking backwards makes each chain come out in list order.
    for (std::size_t i = existing.size(); i-- > 0;) {
        const Transaction& line = existing[i];
        if (line.importKey) {
            auto [it, added] = byKey.try_emplace(*line.importKey, i);
            if (!added) {
                nextWithKey[i] = it->second;
                it->second = i;
            }
        }
        auto [it, added] = byDayAmount.try_emplace(DayAmount{line.date.serial(), line.amount}, i);
        if (!added) {
            nextWithDayAmount[i] = it->second;
            it->second = i;
        }
    }
    std::vector<bool> used(existing.size(), false);
    const auto take = [&](std::size_t& head, const std::vector<std::size_t>& next) {
        while (head != end && used[head])
            head = next[head];
        if (head == end)
            return false;
        used[head] = true;
        head = next[head];
        return true;
    };

    // Rows recognised by their key are matched first, so that an earlier row of the
    // same day and amount cannot use up the line a later row was imported as.
    std::vector<bool> matched(rows.size(), false);
    if (!byKey.empty())
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto it = byKey.find(rows[r].key);
            matched[r] = it != byKey.end() && take(it->second, nextWithKey);
        }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ImportRow& row = rows[r];
        if (!matched[r]) {
            const auto it = byDayAmount.find(DayAmount{row.date.serial(), row.amount});
            matched[r] = it != byDayAmount.end() && take(it->second, nextWithDayAmount);
        }
        if (matched[r])
            row.duplicate = true;
        row.include = !row.duplicate;
    }
    return rows;
}

} // namespace zentavo::CSVImporter

std::size_t std::hash<zentavo::ImportRow>::operator()(const zentavo::ImportRow& row) const noexcept
{
    return zentavo::detail::hashOf(row.id, row.date, row.payee, row.amount, row.memo, row.duplicate, row.include,
                                   row.key);
}
