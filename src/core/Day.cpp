#include "Day.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <utility>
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

// Splits at every '-', dropping empty pieces.
std::vector<std::string_view> pieces(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('-', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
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

// Making a formatter takes about a millisecond and month names are asked for
// whole lists at a time, so each thread keeps the few it has made.
icu::SimpleDateFormat* cachedFormatter(const std::string& locale, const char* skeleton)
{
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::SimpleDateFormat>> made;
    auto key = std::make_pair(locale, std::string(skeleton));
    if (auto found = made.find(key); found != made.end())
        return found->second.get();
    if (made.size() >= 16)
        made.clear();
    return made.emplace(std::move(key), makeFormatter(locale, skeleton)).first->second.get();
}

std::string monthTitle(const Month& month, const std::string& locale, const char* skeleton)
{
    icu::SimpleDateFormat* formatter = cachedFormatter(locale, skeleton);
    if (!formatter)
        return month.description();
    return formatDay(*formatter, Day{month.year, month.month, 1}).value_or(month.description());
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

std::int64_t Day::serial() const
{
    const std::int64_t y = std::int64_t(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t m = month;
    const std::int64_t doy = (153 * (((m + 9) % 12 + 12) % 12) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Day Day::fromSerial(std::int64_t n)
{
    // Far outside the valid years the result is clamped anyway; keep the arithmetic in range.
    constexpr std::int64_t limit = std::int64_t(1) << 40;
    n = n < -limit ? -limit : n > limit ? limit : n;
    const std::int64_t z = n + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    y = y < 1 ? 1 : y > 9999 ? 9999 : y;
    return Day{int(y), m, d};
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

Month Day::monthKey() const { return Month::fromIndex(std::int64_t(year) * 12 + (month - 1)); }

std::string Day::description() const { return format("%04d-%02d-%02d", year, month, day); }

std::optional<Day> Day::parseISO(std::string_view text)
{
    const auto parts = pieces(text);
    if (parts.size() != 3)
        return std::nullopt;
    const auto y = wholeNumber(parts[0]), m = wholeNumber(parts[1]), d = wholeNumber(parts[2]);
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

std::string Month::title(const std::string& locale) const { return monthTitle(*this, locale, "MMMMyyyy"); }

std::string Month::shortTitle(const std::string& locale) const { return monthTitle(*this, locale, "MMMyy"); }

std::string Month::description() const { return format("%04d-%02d", year, month); }

std::optional<Month> Month::fromKey(std::string_view text)
{
    const auto parts = pieces(text);
    if (parts.size() != 2)
        return std::nullopt;
    // A year that does not fit an int would overflow the month index: nothing.
    const auto y = wholeNumber(parts[0]), m = wholeNumber(parts[1]);
    if (!y || !m || *m < 1 || *m > 12)
        return std::nullopt;
    return Month{*y, *m};
}

struct DayText::Formatter {
    std::unique_ptr<icu::SimpleDateFormat> formatter;
};

DayText::DayText(const std::string& locale, Style style)
    : formatter_(std::make_shared<Formatter>(
          Formatter{makeFormatter(locale, style == Style::dayMonth ? "dMMM" : "dMMMy")}))
{
}

std::string DayText::operator()(const Day& day) const
{
    if (!formatter_->formatter)
        return day.description();
    return formatDay(*formatter_->formatter, day).value_or(day.description());
}

} // namespace zentavo
