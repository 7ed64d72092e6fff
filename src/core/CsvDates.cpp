// The five statement date layouts: reading one date, ranking the layouts of a column.
#include "Csv.h"
#include "CsvUnicode.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace zentavo::DateLayout {

namespace {

using MonthNames = std::unordered_map<std::string, int>;

std::string_view trimDots(std::string_view s)
{
    while (!s.empty() && s.front() == '.')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == '.')
        s.remove_suffix(1);
    return s;
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// English names first; a later entry replaces an earlier one of the same name.
std::shared_ptr<const MonthNames> buildMonthNames(const std::string& locale)
{
    auto names = std::make_shared<MonthNames>();
    static constexpr std::array<const char*, 12> english{"jan", "feb", "mar", "apr", "may", "jun",
                                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int m = 0; m < 12; ++m)
        (*names)[english[std::size_t(m)]] = m + 1;
    (*names)["sept"] = 9;
    if (locale.empty())
        return names;

    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc(locale.c_str());
    loc.setKeywordValue("calendar", "gregorian", status);
    status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(loc, status);
    if (U_FAILURE(status))
        return names;
    int32_t count = 0;
    const icu::UnicodeString* shortNames =
        symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    for (int32_t m = 0; m < std::min(count, int32_t(12)); ++m)
        (*names)[std::string(trimDots(csvtext::lower(utf8(shortNames[m]))))] = m + 1;
    const icu::UnicodeString* fullNames =
        symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
    for (int32_t m = 0; m < std::min(count, int32_t(12)); ++m)
        (*names)[csvtext::lower(utf8(fullNames[m]))] = m + 1;
    return names;
}

std::mutex monthNamesLock;
std::string monthNamesLocale;
std::shared_ptr<const MonthNames> monthNamesTable;

std::shared_ptr<const MonthNames> monthNames()
{
    std::lock_guard guard(monthNamesLock);
    if (!monthNamesTable)
        monthNamesTable = buildMonthNames(monthNamesLocale);
    return monthNamesTable;
}

std::optional<int> monthNumber(const MonthNames& names, std::string_view piece)
{
    const std::string lowered = csvtext::lower(piece);
    const std::string_view name = trimDots(lowered);
    if (auto it = names.find(std::string(name)); it != names.end())
        return it->second;
    if (csvtext::countCharacters(name, 3) < 4)
        return std::nullopt;
    if (auto it = names.find(std::string(csvtext::prefixCharacters(name, 3))); it != names.end())
        return it->second;
    return std::nullopt;
}

// An optional sign and ASCII digits, fitting in 64 bits.
std::optional<std::int64_t> readInteger(std::string_view piece)
{
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty())
        return std::nullopt;
    for (char c : piece)
        if (c < '0' || c > '9')
            return std::nullopt;
    if (piece.size() <= 18) {
        std::int64_t value = 0;
        for (char c : piece)
            value = value * 10 + (c - '0');
        return negative ? -value : value;
    }
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), magnitude);
    if (error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    if (negative) {
        if (magnitude > std::uint64_t(INT64_MAX) + 1)
            return std::nullopt;
        return std::int64_t(0 - magnitude);
    }
    if (magnitude > std::uint64_t(INT64_MAX))
        return std::nullopt;
    return std::int64_t(magnitude);
}

// Four characters: the year; two: 70...99 in the 1900s, 00...69 in the 2000s.
std::optional<std::int64_t> readYear(std::string_view piece)
{
    const auto value = readInteger(piece);
    if (!value)
        return std::nullopt;
    if (piece.size() == 4)
        return value;
    if (piece.size() == 2 && *value >= 0 && *value <= 99)
        return *value < 70 ? 2000 + *value : 1900 + *value;
    return std::nullopt;
}

std::optional<Day> makeDay(std::optional<std::int64_t> year, std::optional<std::int64_t> month,
                           std::optional<std::int64_t> day)
{
    if (!year || !month || !day)
        return std::nullopt;
    const auto fits = [](std::int64_t v) { return v >= INT_MIN && v <= INT_MAX; };
    if (!fits(*year) || !fits(*month) || !fits(*day))
        return std::nullopt;
    return Day::make(int(*year), int(*month), int(*day));
}

bool isSeparator(char c) { return c == '-' || c == '/' || c == '.' || c == ' ' || c == ','; }

// The first three non-empty pieces between separators, and how many there are (up to 3).
std::size_t splitPieces(std::string_view text, std::array<std::string_view, 3>& pieces)
{
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size() && count < 3; ++i) {
        if (i < text.size() && !(isSeparator(text[i]) && csvtext::wholeAtFast(text, i)))
            continue;
        if (i > start)
            pieces[count++] = text.substr(start, i - start);
        start = i + 1;
    }
    return count;
}

bool isAsciiDigits(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<Day> parseWith(DateFormat layout, std::string_view text, const MonthNames* names)
{
    text = csvtext::trimWhite(text);
    if (layout == DateFormat::ymd && text.size() > 10 && csvtext::countCharacters(text, 10) > 10) {
        const std::size_t t = csvtext::findWhole(text, "T");
        if (t != std::string_view::npos)
            text = text.substr(0, t);
    }
    if (text.empty() || (text.size() > 40 && csvtext::countCharacters(text, 40) > 40))
        return std::nullopt;

    std::array<std::string_view, 3> pieces;
    const std::size_t count = splitPieces(text, pieces);
    std::shared_ptr<const MonthNames> owned;
    const auto month = [&](std::string_view piece) {
        if (!names) {
            owned = monthNames();
            names = owned.get();
        }
        return monthNumber(*names, piece);
    };

    switch (layout) {
    case DateFormat::ymd:
        if (count == 1) {
            if (text.size() != 8 || !isAsciiDigits(text))
                return std::nullopt;
            return makeDay(readInteger(text.substr(0, 4)), readInteger(text.substr(4, 2)),
                           readInteger(text.substr(6, 2)));
        }
        if (count < 3 || pieces[0].size() != 4)
            return std::nullopt;
        return makeDay(readInteger(pieces[0]), readInteger(pieces[1]), readInteger(pieces[2]));
    case DateFormat::dmy:
    case DateFormat::mdy: {
        if (count < 3 || pieces[0].size() > 2 || pieces[1].size() > 2)
            return std::nullopt;
        const auto first = readInteger(pieces[0]);
        const auto second = readInteger(pieces[1]);
        const auto year = readYear(pieces[2]);
        return layout == DateFormat::dmy ? makeDay(year, second, first) : makeDay(year, first, second);
    }
    case DateFormat::dMonY:
        if (count < 3)
            return std::nullopt;
        return makeDay(readYear(pieces[2]), month(pieces[1]), readInteger(pieces[0]));
    case DateFormat::monDY:
        if (count < 3)
            return std::nullopt;
        return makeDay(readYear(pieces[2]), month(pieces[0]), readInteger(pieces[1]));
    }
    return std::nullopt;
}

} // namespace

std::optional<Day> parse(DateFormat layout, std::string_view text) { return parseWith(layout, text, nullptr); }

std::vector<DateFormat> detect(const std::vector<std::string>& values, bool preferDayFirst)
{
    const std::array<DateFormat, 5> order =
        preferDayFirst ? std::array{DateFormat::ymd, DateFormat::dmy, DateFormat::mdy, DateFormat::dMonY, DateFormat::monDY}
                       : std::array{DateFormat::ymd, DateFormat::mdy, DateFormat::dmy, DateFormat::dMonY, DateFormat::monDY};
    std::vector<std::string_view> samples;
    for (const auto& value : values) {
        const auto sample = csvtext::trimSpaces(value);
        if (!sample.empty())
            samples.push_back(sample);
        if (samples.size() == 500)
            break;
    }
    if (samples.empty())
        return {};
    const auto names = monthNames();

    std::vector<std::pair<DateFormat, std::size_t>> counted;
    for (DateFormat layout : order) {
        std::size_t count = 0;
        for (auto sample : samples)
            if (parseWith(layout, sample, names.get()))
                ++count;
        if (count > 0 && 2 * count >= samples.size())
            counted.emplace_back(layout, count);
    }
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<DateFormat> result;
    for (const auto& [layout, count] : counted)
        result.push_back(layout);
    return result;
}

bool prefersDayFirst(const std::string& locale)
{
    std::string pattern = "dd/MM/yyyy";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.c_str()), status));
    if (U_SUCCESS(status) && generator) {
        const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString(u"MMddyyyy"), status);
        if (U_SUCCESS(status) && !best.isEmpty())
            pattern = utf8(best);
    }
    const auto d = pattern.find('d');
    const auto m = pattern.find('M');
    return m == std::string::npos || d == std::string::npos || d < m;
}

void setMonthNameLocale(const std::string& locale)
{
    auto table = buildMonthNames(locale);
    std::lock_guard guard(monthNamesLock);
    monthNamesLocale = locale;
    monthNamesTable = std::move(table);
}

} // namespace zentavo::DateLayout
