/*
 * Checks the Day and Month value types: calendar validation, month lengths, day serials counted
 * from 1970-01-01 with years clamped to 1 through 9999, ordering, ISO and month-key text, month
 * stepping, locale titles through DayText, and the local-zone meaning of today and date. Month is
 * not bound to Day's range: it steps freely below year 1, while turning it into a Day or a title
 * clamps the year. The LocalTimeZone fixture saves TZ before each test and restores it afterwards,
 * so a zone picked in one test never leaks into the next.
 */
#include "core/Day.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace zentavo;

TEST(Day, AcceptsOnlyRealCalendarDaysInYearsOneToNineThousandNineHundredNinetyNine)
{
    // The leap cases follow the Gregorian rule: 2024 and 2000 have 29 February, 2023 does not, and
    // neither does 1900, a century not divisible by 400; 1-1-1 and 9999-12-31 are the two ends of
    // the range.
    struct Case { int y, m, d; bool valid; };
    const Case cases[] = {
        {2024, 2, 29, true}, {2000, 2, 29, true}, {1, 1, 1, true}, {9999, 12, 31, true},
        {2023, 2, 29, false}, {1900, 2, 29, false}, {2024, 4, 31, false}, {2024, 13, 1, false},
        {2024, 1, 0, false}, {0, 1, 1, false}, {10000, 1, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Day::make(c.y, c.m, c.d).has_value(), c.valid) << c.y << "-" << c.m << "-" << c.d;
}

TEST(Day, CountsDaysInAMonthAndZeroOutsideOneToTwelve)
{
    EXPECT_EQ(Day::daysIn(2024, 2), 29);
    EXPECT_EQ(Day::daysIn(2100, 2), 28);
    EXPECT_EQ(Day::daysIn(2000, 2), 29);
    // Month numbers out of range, negatives included, give 0 instead of failing.
    for (int m : {0, 13, -1})
        EXPECT_EQ(Day::daysIn(2024, m), 0);
}

TEST(Day, SerialNumbersRunFromTheFirstOfJanuary1970)
{
    struct Case { Day day; std::int64_t serial; };
    // Each case is checked in both directions, serial() and fromSerial; 2024-12-31 at 20088 and
    // 2025-01-01 at 20089 show a year boundary is a single step.
    const Case cases[] = {
        {{1970, 1, 1}, 0}, {{2000, 3, 1}, 11017}, {{1, 1, 1}, -719162},
        {{9999, 12, 31}, 2932896}, {{2024, 12, 31}, 20088}, {{2025, 1, 1}, 20089},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.day.serial(), c.serial) << c.day.description();
        EXPECT_EQ(Day::fromSerial(c.serial), c.day);
    }
    // Before year 1 the year is clamped; month and day are kept as computed.
    EXPECT_EQ(Day::fromSerial(-719163), (Day{1, 12, 31}));
    // Absurd serials stay in range instead of overflowing.
    EXPECT_EQ(Day::fromSerial(INT64_MAX).year, 9999);
    EXPECT_EQ(Day::fromSerial(INT64_MIN).year, 1);
}

TEST(Day, RoundTripsEverySerialOfFourHundredYears)
{
    // 1900 to 2300 is one full 400-year Gregorian cycle holding every leap case: 2000 is leap
    // while 1900, 2100 and 2200 are not; ASSERT stops at the first bad serial, so one mistake does
    // not flood the log.
    for (std::int64_t n = Day{1900, 1, 1}.serial(); n < Day{2300, 1, 1}.serial(); ++n) {
        const Day day = Day::fromSerial(n);
        ASSERT_TRUE(Day::make(day.year, day.month, day.day)) << n;
        ASSERT_EQ(day.serial(), n);
    }
}

TEST(Day, OrdersByYearThenMonthThenDay)
{
    EXPECT_LT((Day{2024, 12, 31}), (Day{2025, 1, 1}));
    EXPECT_LT((Day{2025, 1, 31}), (Day{2025, 2, 1}));
    EXPECT_LT((Month{0, 12}), (Month{1, 1}));
}

TEST(Day, WritesAndReadsItsText)
{
    EXPECT_EQ((Day{5, 3, 7}).description(), "0005-03-07");
    EXPECT_EQ((Month{5, 3}).description(), "0005-03");
    EXPECT_EQ(Day::parseISO("2024-2-5"), (Day{2024, 2, 5}));
    EXPECT_EQ(Day::parseISO("+2024-02-05"), (Day{2024, 2, 5}));
    for (const char* bad : {"2023-02-29", "2024-02-05T10:00", "2024/02/05", "", "2024-02", "x-1-1", "2024-02-05-01"})
        EXPECT_FALSE(Day::parseISO(bad)) << bad;
}

TEST(Month, ReadsKeysWithOrWithoutPaddingAndRefusesOthers)
{
    EXPECT_EQ(Month::fromKey("2024-01"), (Month{2024, 1}));
    EXPECT_EQ(Month::fromKey("2024-1"), (Month{2024, 1}));
    EXPECT_EQ(Month::fromKey("2024--01"), (Month{2024, 1}));
    for (const char* bad : {"2024-13", "2024-00", "2024", "2024-01-05", "x-01", "99999999999-01"})
        EXPECT_FALSE(Month::fromKey(bad)) << bad;
}

TEST(Month, StepsWithFloorDivision)
{
    EXPECT_EQ((Month{2025, 1}).previous(), (Month{2024, 12}));
    EXPECT_EQ((Month{2024, 12}).next(), (Month{2025, 1}));
    EXPECT_EQ((Month{2025, 1}).adding(-13), (Month{2023, 12}));
    EXPECT_EQ((Month{2025, 3}).adding(10), (Month{2026, 1}));
    EXPECT_EQ((Month{1, 1}).previous(), (Month{0, 12}));
    // Stepping is not clamped: from January of year 0 the previous month is December of year -1.
    EXPECT_EQ((Month{0, 1}).previous(), (Month{-1, 12}));
    EXPECT_EQ((Day{2024, 7, 9}).monthKey(), (Month{2024, 7}));
}

TEST(Month, EndsOnItsLastDay)
{
    EXPECT_EQ((Month{2023, 2}).lastDay(), (Day{2023, 2, 28}));
    EXPECT_EQ((Month{2024, 2}).lastDay(), (Day{2024, 2, 29}));
    // A Day cannot lie before year 1, so the last day of May in year 0 comes out in year 1, still
    // with May's 31 days.
    EXPECT_EQ((Month{0, 5}).lastDay(), (Day{1, 5, 31}));
}

TEST(Month, TitlesUseTheLocaleAndTheGregorianCalendar)
{
    EXPECT_EQ((Month{2025, 3}).title("en_US"), "March 2025");
    EXPECT_EQ((Month{2025, 3}).shortTitle("en_US"), "Mar 25");
    EXPECT_EQ((Month{2025, 3}).title("de_DE"), "März 2025");
    // Months before the 1582 calendar reform keep their own name.
    EXPECT_EQ((Month{1500, 3}).title("en_US"), "March 1500");
    EXPECT_EQ((Month{1, 1}).title("en_US"), "January 0001");
    EXPECT_EQ((Month{0, 12}).title("en_US"), "December 0001");
    // A locale whose default calendar is not Gregorian still shows Gregorian months.
    EXPECT_EQ((Month{2025, 3}).title("th_TH"), (Month{2025, 3}).title("th_TH@calendar=gregorian"));
    // The Gregorian year number 2025 must appear, so the title cannot use the locale's own era
    // year.
    EXPECT_NE((Month{2025, 3}).title("th_TH").find("2025"), std::string::npos);
}

TEST(DayText, WritesDaysInTheLocalesOrderAndKeepsTheDayInEveryCentury)
{
    const DayText short_("en_US", DayText::Style::dayMonth), full("en_US", DayText::Style::dayMonthYear);
    EXPECT_EQ(short_(Day{2025, 3, 7}), "Mar 7");
    EXPECT_EQ(full(Day{2025, 3, 7}), "Mar 7, 2025");
    EXPECT_EQ(DayText("de_DE", DayText::Style::dayMonthYear)(Day{2025, 3, 7}), "7. März 2025");
    // 1 March 1500 must stay the 1st: no calendar switch may shift days before the 1582 reform.
    EXPECT_EQ(full(Day{1500, 3, 1}), "Mar 1, 1500");
    EXPECT_EQ(full(Day{9999, 12, 31}), "Dec 31, 9999");
    // The pattern behind the texts, for controls that draw a day themselves.
    EXPECT_EQ(full.pattern(), "MMM d, y");
    EXPECT_EQ(DayText("de_DE", DayText::Style::dayMonthYear).pattern(), "d. MMM y");
}

class LocalTimeZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        // An unset TZ is kept as nullopt, not as an empty string, so TearDown can unset it again
        // instead of setting it empty.
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    }
    void TearDown() override
    {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        // tzset makes the C library reread TZ; without it localtime could keep using the zone from
        // the test.
        tzset();
    }
    static void use(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(LocalTimeZone, TodayIsTheLocalDayWhateverTheDayInUtc)
{
    // 2025-01-01 04:30 UTC is still New Year's Eve in New York.
    const auto moment = std::chrono::system_clock::from_time_t(1735705800);
    use("America/New_York");
    EXPECT_EQ(Day::today(moment), (Day{2024, 12, 31}));
    use("Asia/Tokyo");
    EXPECT_EQ(Day::today(moment), (Day{2025, 1, 1}));
}

TEST_F(LocalTimeZone, DateIsNoonOfTheDayInTheLocalZone)
{
    use("Europe/Berlin");
    const Day day{2025, 7, 1};
    EXPECT_EQ(Day::today(day.date()), day);
    // Berlin is two hours ahead of UTC in July, so noon local is 10:00 UTC.
    EXPECT_EQ(std::chrono::system_clock::to_time_t(day.date()), 1751364000); // 10:00 UTC
}
