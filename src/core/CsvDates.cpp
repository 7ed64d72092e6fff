// The five statement date layouts: reading one date, ranking the layouts of a column.
#include "Csv.h"
#include "Text.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <memory>
#include <unordered_map>

namespace zentavo::DateLayout {

namespace {

// Strips every leading and trailing dot but keeps inner ones, so "Sept." becomes "Sept" and "..."
// becomes empty.
std::string_view trimDots(std::string_view s)
{
    while (!s.empty() && s.front() == '.')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == '.')
        s.remove_suffix(1);
    return s;
}

// toUTF8String appends to its argument, so starting from an empty string yields exactly the
// converted text.
std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

// Maps a lower-cased month name to its month number 1...12; a Reader builds one the first time a
// date names its month, then reuses it.
struct Reader::MonthNames {
    std::unordered_map<std::string, int> byName;
};

namespace {

using MonthNames = Reader::MonthNames;

void addMonthNames(MonthNames& names, const icu::UnicodeString* list, int32_t count, bool trimmingDots)
{
    // Only the first twelve entries are read, so a list with a thirteenth month adds nothing; m +
    // 1 turns the zero-based position into the month number.
    for (int32_t m = 0; m < std::min(count, int32_t(12)); ++m) {
        const std::string lowered = Text::lower(utf8(list[m]));
        // Abbreviations are stored without dots because monthNumber trims dots from the piece
        // before looking it up, so "janv." and "janv" meet.
        names.byName[std::string(trimmingDots ? trimDots(lowered) : std::string_view(lowered))] = m + 1;
    }
}

// English names first; a later entry replaces an earlier one of the same name. The
// locale adds its abbreviated names (dots trimmed) and then its full names, each as
// written in a date and as written alone ("Mär" beside "März" in German).
std::shared_ptr<const MonthNames> buildMonthNames(const std::string& locale)
{
    auto names = std::make_shared<MonthNames>();
    static constexpr std::array<const char*, 12> english{"jan", "feb", "mar", "apr", "may", "jun",
                                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int m = 0; m < 12; ++m)
        names->byName[english[std::size_t(m)]] = m + 1;
    // Both English spellings of September give 9.
    names->byName["sept"] = 9;
    if (locale.empty())
        return names;

    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc(locale.c_str());
    // Month lists are taken from the Gregorian calendar; the status is reset afterwards, so a
    // failed keyword setting does not stop the symbols from being built.
    loc.setKeywordValue("calendar", "gregorian", status);
    status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(loc, status);
    if (U_FAILURE(status))
        return names;
    // Abbreviated names come before full names, and format context before standalone; a later name
    // equal to an earlier one overwrites its number.
    for (const auto width : {icu::DateFormatSymbols::ABBREVIATED, icu::DateFormatSymbols::WIDE})
        for (const auto context : {icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::STANDALONE}) {
            int32_t count = 0;
            const icu::UnicodeString* list = symbols.getMonths(count, context, width);
            if (list)
                addMonthNames(*names, list, count, width == icu::DateFormatSymbols::ABBREVIATED);
        }
    return names;
}

// Tries the lower-cased, dot-trimmed piece as a whole, then its first three characters, so
// "September" and "Septembre" both fall back to "sep" and give 9.
std::optional<int> monthNumber(const MonthNames& names, std::string_view piece)
{
    const std::string lowered = Text::lower(piece);
    const std::string_view name = trimDots(lowered);
    if (auto it = names.byName.find(std::string(name)); it != names.byName.end())
        return it->second;
    // A name of three characters or fewer gets no prefix attempt; an unknown "xyz" gives nothing.
    if (!Text::longerThan(name, 3))
        return std::nullopt;
    if (auto it = names.byName.find(std::string(Text::prefixCharacters(name, 3))); it != names.byName.end())
        return it->second;
    return std::nullopt;
}

// An optional sign and ASCII digits, fitting in 64 bits.
std::optional<std::int64_t> readInteger(std::string_view piece)
{
    // "-42" gives -42, "+7" gives 7, while "", "+", "1 2" and "4a" give nothing.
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
    // Eighteen digits stay below 10^18, which cannot overflow 64 bits, so the quick loop is used;
    // longer texts go through from_chars and explicit range checks.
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
        // The negative side reaches one further than the positive: 9223372036854775808 with a
        // minus sign gives INT64_MIN through the unsigned negation.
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
    // "2024" gives 2024, "24" gives 2024, "85" gives 1985, and three digits such as "202" give
    // nothing.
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
    // Any unread part means no day, and parts outside int are rejected before narrowing; whether
    // the three numbers form a real date is left to Day::make.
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
    // The loop runs one past the end so the last piece is closed, and stops after three pieces,
    // ignoring the rest. Runs of separators leave empty pieces that are dropped, so "5 - 3 - 2024"
    // gives "5", "3", "2024".
    for (std::size_t i = 0; i <= text.size() && count < 3; ++i) {
        if (i < text.size() && !(isSeparator(text[i]) && Text::wholeAtFast(text, i)))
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

// `names` gives the month-name table; it is asked only for a date that names its month.
template <class Names> std::optional<Day> parseWith(DateFormat layout, std::string_view text, Names names)
{
    // For ymd, a long text is cut at a whole "T", so "2024-03-05T10:00:00" reads as "2024-03-05".
    text = Text::trimWhite(text);
    if (layout == DateFormat::ymd && Text::longerThan(text, 10)) {
        const std::size_t t = Text::findWhole(text, "T");
        if (t != std::string_view::npos)
            text = text.substr(0, t);
    }
    if (text.empty() || Text::longerThan(text, 40))
        return std::nullopt;

    std::array<std::string_view, 3> pieces;
    const std::size_t count = splitPieces(text, pieces);
    // names() is called only inside this lambda, so the numeric layouts never build the month
    // table.
    const auto month = [&](std::string_view piece) { return monthNumber(names(), piece); };

    switch (layout) {
    case DateFormat::ymd:
        if (count == 1) {
            // A single piece must be eight ASCII digits: "20240305" gives 2024, 3, 5.
            if (text.size() != 8 || !isAsciiDigits(text))
                return std::nullopt;
            return makeDay(readInteger(text.substr(0, 4)), readInteger(text.substr(4, 2)),
                           readInteger(text.substr(6, 2)));
        }
        // The year must be exactly four characters, so "24-03-05" is refused here.
        if (count < 3 || pieces[0].size() != 4)
            return std::nullopt;
        return makeDay(readInteger(pieces[0]), readInteger(pieces[1]), readInteger(pieces[2]));
    case DateFormat::dmy:
    case DateFormat::mdy: {
        // Day and month are at most two characters each: "05/03/24" gives 5 March 2024 as dmy and
        // May 3, 2024 as mdy.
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
        // The comma is a separator, so "Mar 5, 2024" splits into three pieces for monDY just as "5
        // Mar 2024" does for dMonY.
        return makeDay(readYear(pieces[2]), month(pieces[1]), readInteger(pieces[0]));
    case DateFormat::monDY:
        if (count < 3)
            return std::nullopt;
        return makeDay(readYear(pieces[2]), month(pieces[0]), readInteger(pieces[1]));
    }
    return std::nullopt;
}

} // namespace

std::optional<Day> Reader::parse(DateFormat layout, std::string_view text)
{
    // The month table is built on first need and kept in names_, so one Reader parsing many cells
    // builds it at most once.
    return parseWith(layout, text, [this]() -> const MonthNames& {
        if (!names_)
            names_ = buildMonthNames(locale_);
        return *names_;
    });
}

std::optional<Day> parse(DateFormat layout, std::string_view text, const std::string& locale)
{
    // Each call makes its own Reader, so a named month rebuilds the table every time.
    return Reader(locale).parse(layout, text);
}

std::vector<DateFormat> detect(const std::vector<std::string_view>& values, bool preferDayFirst,
                               const std::string& locale)
{
    // ymd is tried first; preferDayFirst decides whether dmy or mdy comes next. This order settles
    // ties below.
    const std::array<DateFormat, 5> order =
        preferDayFirst ? std::array{DateFormat::ymd, DateFormat::dmy, DateFormat::mdy, DateFormat::dMonY, DateFormat::monDY}
                       : std::array{DateFormat::ymd, DateFormat::mdy, DateFormat::dmy, DateFormat::dMonY, DateFormat::monDY};
    // Samples are trimmed of spaces, blanks are skipped, and at most 500 are kept.
    std::vector<std::string_view> samples;
    for (const auto value : values) {
        const auto sample = Text::trimSpaces(value);
        if (!sample.empty())
            samples.push_back(sample);
        if (samples.size() == 500)
            break;
    }
    if (samples.empty())
        return {};

    Reader reader(locale);
    std::vector<std::pair<DateFormat, std::size_t>> counted;
    for (DateFormat layout : order) {
        std::size_t count = 0;
        for (auto sample : samples)
            if (reader.parse(layout, sample))
                ++count;
        // A layout is kept only when it reads at least half the samples: 5 of 10 stays, 4 of 10 is
        // dropped.
        if (count > 0 && 2 * count >= samples.size())
            counted.emplace_back(layout, count);
    }
    // Most readings first; the stable sort keeps the preferred order on a tie, so a column of
    // "01/02/2024" ranks the locale's preferred day-month order ahead.
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<DateFormat> result;
    for (const auto& [layout, count] : counted)
        result.push_back(layout);
    return result;
}

bool prefersDayFirst(const std::string& locale)
{
    // Without a usable ICU pattern the default puts the day first.
    std::string pattern = "dd/MM/yyyy";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.c_str()), status));
    if (U_SUCCESS(status) && generator) {
        // Asks for the locale's best pattern for month, day and year; a pattern such as "M/d/yy"
        // has 'd' after 'M' and gives false.
        const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString(u"MMddyyyy"), status);
        if (U_SUCCESS(status) && !best.isEmpty())
            pattern = utf8(best);
    }
    const auto d = pattern.find('d');
    const auto m = pattern.find('M');
    // A pattern lacking either letter counts as day-first.
    return m == std::string::npos || d == std::string::npos || d < m;
}

} // namespace zentavo::DateLayout
