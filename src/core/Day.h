// Calendar days and months: no time of day, no time zone.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

struct Month;

struct Day {
    int year = 2000;
    int month = 1;
    int day = 1;

    // A valid day (year 1...9999), or nothing.
    static std::optional<Day> make(int year, int month, int day);
    // 0 for a month outside 1...12; the year is not checked.
    static int daysIn(int year, int month);
    // The local day (C library time zone) on which `moment` falls.
    static Day today(std::chrono::system_clock::time_point moment);
    // Days since 1970-01-01 and back; fromSerial clamps the year to 1...9999.
    std::int64_t serial() const;
    static Day fromSerial(std::int64_t serial);
    // 12:00 of the day in the local time zone.
    std::chrono::system_clock::time_point date() const;

    // The day's month, and its index (Month::index).
    Month monthKey() const;
    std::int64_t monthIndex() const;
    std::string description() const;
    static std::optional<Day> parseISO(std::string_view text);

    auto operator<=>(const Day&) const = default;
    bool operator==(const Day&) const = default;
};

struct Month {
    int year = 2000;
    int month = 1;

    // year * 12 + (month - 1); months are ordered by it.
    std::int64_t index() const { return std::int64_t(year) * 12 + (month - 1); }
    static Month fromIndex(std::int64_t index);

    Month previous() const { return fromIndex(index() - 1); }
    Month next() const { return fromIndex(index() + 1); }
    Month adding(std::int64_t n) const { return fromIndex(index() + n); }
    Day lastDay() const;

    // Month name and year in `locale` (ICU locale id), Gregorian calendar. For
    // many months, keep a DayText instead.
    std::string title(const std::string& locale) const;
    std::string shortTitle(const std::string& locale) const;

    std::string description() const;
    static std::optional<Month> fromKey(std::string_view text);

    std::strong_ordering operator<=>(const Month& other) const { return index() <=> other.index(); }
    bool operator==(const Month&) const = default;
};

inline std::int64_t Day::monthIndex() const { return Month{year, month}.index(); }

// Days and months as the user's locale writes them, in the Gregorian calendar;
// in en_US: "Mar 7" (dayMonth), "Mar 7, 2025" (dayMonthYear), "March 2025"
// (monthYear, a month's title) and "Mar 25" (shortMonthYear). Making one takes
// about a millisecond, using it microseconds: keep one for a whole list. Copies
// share the formatter; one thread at a time.
class DayText {
public:
    enum class Style { dayMonth, dayMonthYear, monthYear, shortMonthYear };
    DayText(const std::string& locale, Style style);
    std::string operator()(const Day& day) const;
    // The month's first day in this style.
    std::string operator()(const Month& month) const;
    // The locale's pattern for this style in ICU's syntax ("MMM d, y" in en_US);
    // empty when the locale gave none (the texts are then "2025-03-07").
    std::string pattern() const;

private:
    struct Formatter;
    std::shared_ptr<Formatter> formatter_;
};

} // namespace zentavo

template <> struct std::hash<zentavo::Day> {
    std::size_t operator()(const zentavo::Day& d) const noexcept
    {
        return std::hash<std::int64_t>()((std::int64_t(d.year) << 16) ^ (d.month << 8) ^ d.day);
    }
};
template <> struct std::hash<zentavo::Month> {
    std::size_t operator()(const zentavo::Month& m) const noexcept { return std::hash<std::int64_t>()(m.index()); }
};
