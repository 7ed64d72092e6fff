#include "Day.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

namespace zentavo {

namespace {

bool isLeap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Splits at every '-', dropping empty pieces; nothing unless there are exactly N.
template <std::size_t N> std::optional<std::array<std::string_view, N>> pieces(std::string_view text)
{
    std::array<std::string_view, N> out;
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('-', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start) {
            if (count == N)
                return std::nullopt;
            out[count++] = text.substr(start, end - start);
        }
        start = end + 1;
    }
    if (count != N)
        return std::nullopt;
    return out;
}

// A whole decimal number with an optional leading '+', fitting in int.
std::optional<int> wholeNumber(std::string_view piece)
{
    if (!piece.empty() && piece.front() == '+')
        piece.remove_prefix(1);
    if (piece.empty())
        return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc() || ptr != piece.data() + piece.size())
        return std::nullopt;
    return value;
}

std::string format(const char* pattern, int a, int b, int c = 0)
{
    char buffer[48];
    int n = std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return std::string(buffer, n > 0 ? std::size_t(n) : 0);
}

// The locale's best pattern for a skeleton in the Gregorian calendar, at UTC.
std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const std::string& locale, const char* skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc(locale.c_str());
    // Force the Gregorian calendar whatever the locale's default.
    loc.setKeywordValue("calendar", "gregorian", status);
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(loc, status));
    if (U_FAILURE(status))
        return nullptr;
    icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status))
        return nullptr;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, loc, status);
    if (U_FAILURE(status))
        return nullptr;
    auto* calendar = new icu::GregorianCalendar(icu::TimeZone::getGMT()->clone(), loc, status);
    if (U_FAILURE(status)) {
        delete calendar;
        return nullptr;
    }
    formatter->adoptCalendar(calendar);
    return formatter;
}

// Formats noon UTC of the day, so no time zone can move it. The moment is made
// from the calendar's own fields: ICU's Gregorian calendar counts days before its
// 1582 change-over in the Julian way, so a day number of the proleptic calendar
// would land on the wrong day there.
std::optional<std::string> formatDay(icu::SimpleDateFormat& formatter, const Day& day)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Calendar* calendar = const_cast<icu::Calendar*>(formatter.getCalendar());
    const int year = day.year < 1 ? 1 : day.year > 9999 ? 9999 : day.year;
    calendar->clear();
    calendar->set(year, day.month - 1, day.day, 12, 0, 0);
    const UDate moment = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    icu::UnicodeString text;
    formatter.format(moment, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}


} // namespace

std::optional<Day> Day::make(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month))
        return std::nullopt;
    return Day{year, month, day};
}

int Day::daysIn(int year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return isLeap(year) ? 29 : 28;
    default:
        return 0;
    }
}

Day Day::today(std::chrono::system_clock::time_point moment)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return Day{2000, 1, 1};
    if (auto day = make(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday))
        return *day;
    return Day{2000, 1, 1};
}

// A month outside 1...12 has no day number; every Day the system makes has a valid one.
std::int64_t Day::serial() const
{
    using namespace std::chrono;
    const sys_days first{std::chrono::year{year} / std::chrono::month{unsigned(month)} / 1};
    return (first + days{day - 1}).time_since_epoch().count();
}

Day Day::fromSerial(std::int64_t n)
{
    using namespace std::chrono;
    // Far outside the valid years the result is clamped anyway; keep the years within
    // the calendar's range (about 27,000 years each way).
    constexpr std::int64_t limit = 10'000'000;
    n = n < -limit ? -limit : n > limit ? limit : n;
    const year_month_day date{sys_days{days{n}}};
    const int y = std::clamp(int(date.year()), 1, 9999);
    return Day{y, int(unsigned(date.month())), int(unsigned(date.day()))};
}

std::chrono::system_clock::time_point Day::date() const
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == std::time_t(-1))
        return std::chrono::system_clock::now();
    return std::chrono::system_clock::from_time_t(seconds);
}

Month Day::monthKey() const { return Month::fromIndex(monthIndex()); }

std::string Day::description() const { return format("%04d-%02d-%02d", year, month, day); }

std::optional<Day> Day::parseISO(std::string_view text)
{
    // The form every writer uses, digit by digit (about twice the general reading's speed: bench_handwritten).
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        int digits[8];
        bool allDigits = true;
        for (std::size_t i = 0, at = 0; i < 10; ++i) {
            if (i == 4 || i == 7)
                continue;
            digits[at] = text[i] - '0';
            allDigits &= text[i] >= '0' && text[i] <= '9';
            ++at;
        }
        if (allDigits)
            return make(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
                        digits[6] * 10 + digits[7]);
    }
    const auto parts = pieces<3>(text);
    if (!parts)
        return std::nullopt;
    const auto y = wholeNumber((*parts)[0]), m = wholeNumber((*parts)[1]), d = wholeNumber((*parts)[2]);
    if (!y || !m || !d)
        return std::nullopt;
    return make(*y, *m, *d);
}

Month Month::fromIndex(std::int64_t index)
{
    std::int64_t year = floorDiv(index, 12);
    const int month = int(index - year * 12 + 1);
    // Years beyond int come only from absurd arithmetic; saturate rather than wrap.
    if (year > INT_MAX)
        year = INT_MAX;
    if (year < INT_MIN)
        year = INT_MIN;
    return Month{int(year), month};
}

Day Month::lastDay() const
{
    const int y = year < 1 ? 1 : year > 9999 ? 9999 : year;
    return Day{y, month, Day::daysIn(y, month)};
}

std::string Month::title(const std::string& locale) const
{
    return DayText(locale, DayText::Style::monthYear)(*this);
}

std::string Month::shortTitle(const std::string& locale) const
{
    return DayText(locale, DayText::Style::shortMonthYear)(*this);
}

std::string Month::description() const { return format("%04d-%02d", year, month); }

std::optional<Month> Month::fromKey(std::string_view text)
{
    const auto parts = pieces<2>(text);
    if (!parts)
        return std::nullopt;
    // A year that does not fit an int would overflow the month index: nothing.
    const auto y = wholeNumber((*parts)[0]), m = wholeNumber((*parts)[1]);
    if (!y || !m || *m < 1 || *m > 12)
        return std::nullopt;
    return Month{*y, *m};
}

struct DayText::Formatter {
    std::unique_ptr<icu::SimpleDateFormat> formatter;
};

namespace {

const char* skeleton(DayText::Style style)
{
    switch (style) {
    case DayText::Style::dayMonth:
        return "dMMM";
    case DayText::Style::dayMonthYear:
        return "dMMMy";
    case DayText::Style::monthYear:
        return "MMMMyyyy";
    case DayText::Style::shortMonthYear:
        return "MMMyy";
    }
    return "dMMMy";
}

} // namespace

DayText::DayText(const std::string& locale, Style style)
    : formatter_(std::make_shared<Formatter>(Formatter{makeFormatter(locale, skeleton(style))}))
{
}

std::string DayText::operator()(const Day& day) const
{
    if (!formatter_->formatter)
        return day.description();
    return formatDay(*formatter_->formatter, day).value_or(day.description());
}

std::string DayText::operator()(const Month& month) const
{
    if (!formatter_->formatter)
        return month.description();
    return formatDay(*formatter_->formatter, Day{month.year, month.month, 1}).value_or(month.description());
}

std::string DayText::pattern() const
{
    if (!formatter_->formatter)
        return {};
    icu::UnicodeString pattern;
    formatter_->formatter->toPattern(pattern);
    std::string result;
    pattern.toUTF8String(result);
    return result;
}

} // namespace zentavo
