#include "core/Csv.h"

#include <gtest/gtest.h>

using namespace zentavo;

namespace {

Day day(int y, int m, int d) { return *Day::make(y, m, d); }

} // namespace

TEST(DateLayout, ReadsEachLayoutAndRefusesWhatItCannotRead)
{
    struct Case {
        DateFormat layout;
        const char* text;
        std::optional<Day> expected;
    };
    const std::optional<Day> none;
    const Case cases[] = {
        {DateFormat::ymd, "2026-11-24", day(2026, 11, 24)},
        {DateFormat::ymd, "  2026/11/24\n", day(2026, 11, 24)},
        {DateFormat::ymd, "2026-11-24T08:00:00", day(2026, 11, 24)},
        {DateFormat::ymd, "2026/11/24 10:30", day(2026, 11, 24)},
        {DateFormat::ymd, "20261124", day(2026, 11, 24)},
        {DateFormat::ymd, "2026112", none},
        {DateFormat::ymd, "202611245", none},
        {DateFormat::ymd, "2026112x", none},
        {DateFormat::ymd, "26-11-24", none},
        {DateFormat::ymd, "2026-11", none},
        {DateFormat::ymd, "2026-02-30", none},
        {DateFormat::dmy, "2026-11-24T08:00:00", none},
        {DateFormat::dmy, "24.11.26", day(2026, 11, 24)},
        {DateFormat::dmy, "24.11.69", day(2069, 11, 24)},
        {DateFormat::dmy, "24.11.70", day(1970, 11, 24)},
        {DateFormat::dmy, "24.11.026", none},
        {DateFormat::dmy, "31/02/2026", none},
        {DateFormat::dmy, "024/11/2026", none},
        {DateFormat::dmy, "1/2/2026 extra", day(2026, 2, 1)},
        {DateFormat::mdy, "11/24/2026", day(2026, 11, 24)},
        {DateFormat::mdy, "24/11/2026", none},
        {DateFormat::dMonY, "24 OCT 2026", day(2026, 10, 24)},
        {DateFormat::dMonY, "024 Nov 2026", day(2026, 11, 24)},
        {DateFormat::dMonY, "5-september-2026", day(2026, 9, 5)},
        {DateFormat::dMonY, "5 Dece 2026", day(2026, 12, 5)},
        {DateFormat::dMonY, "5 Xyz 2026", none},
        {DateFormat::monDY, "Nov 24, 2026", day(2026, 11, 24)},
        {DateFormat::monDY, "Sept 5, 2026", day(2026, 9, 5)},
        {DateFormat::monDY, "SEP. 5 2026", day(2026, 9, 5)},
        {DateFormat::monDY, "Se 5 2026", none},
        {DateFormat::ymd, "", none},
        {DateFormat::dMonY, "99999999999999999999 Jan 2026", none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateLayout::parse(c.layout, c.text), c.expected) << toText(c.layout) << " " << c.text;
}

TEST(DateLayout, RefusesTextsLongerThanFortyCharactersUnlessATimeIsCutOff)
{
    const std::string padded = "24/11/2026" + std::string(31, ' ') + "x";
    EXPECT_EQ(DateLayout::parse(DateFormat::dmy, padded), std::nullopt);
    const std::string stamped = "2026-11-24T08:00:00.000000000000000000000000000+01:00";
    EXPECT_EQ(DateLayout::parse(DateFormat::ymd, stamped), day(2026, 11, 24));
    EXPECT_EQ(DateLayout::parse(DateFormat::dmy, "24-11-2026 " + std::string(40, 'x')), std::nullopt);
}

TEST(DateLayout, DetectsTheLayoutsThatReadHalfTheSamplesBestFirst)
{
    using V = std::vector<DateFormat>;
    EXPECT_EQ(DateLayout::detect({"01/02/2026", "13/02/2026"}, true), (V{DateFormat::dmy, DateFormat::mdy}));
    EXPECT_EQ(DateLayout::detect({"01/02/2026", "13/02/2026"}, false), (V{DateFormat::dmy, DateFormat::mdy}));
    EXPECT_EQ(DateLayout::detect({"01/02/2026", "03/04/2026"}, true), (V{DateFormat::dmy, DateFormat::mdy}));
    EXPECT_EQ(DateLayout::detect({"01/02/2026", "03/04/2026"}, false), (V{DateFormat::mdy, DateFormat::dmy}));
    EXPECT_EQ(DateLayout::detect({"2026-01-02", "x", "y"}, false), V{});
    EXPECT_EQ(DateLayout::detect({"2026-01-02", "x", " ", ""}, false), V{DateFormat::ymd});
    EXPECT_EQ(DateLayout::detect({"", "  ", "\t"}, true), V{});

    // Only the first 500 samples count.
    std::vector<std::string> values(500, "2026-01-02");
    values.insert(values.end(), 600, "02/01/2026");
    EXPECT_EQ(DateLayout::detect(values, true), V{DateFormat::ymd});
}

TEST(DateLayout, LayoutTextsAreCaseSensitive)
{
    EXPECT_EQ(fromText<DateFormat>("dMonY"), DateFormat::dMonY);
    EXPECT_EQ(fromText<DateFormat>("YMD"), std::nullopt);
}

TEST(DateLayout, TellsDayFirstLocalesFromMonthFirstOnes)
{
    EXPECT_FALSE(DateLayout::prefersDayFirst("en_US"));
    EXPECT_TRUE(DateLayout::prefersDayFirst("en_GB"));
    EXPECT_TRUE(DateLayout::prefersDayFirst("de_DE"));
}

TEST(DateLayout, ReadsTheMonthNamesOfTheChosenLocale)
{
    EXPECT_EQ(DateLayout::parse(DateFormat::dMonY, "5 März 2026"), std::nullopt);
    DateLayout::setMonthNameLocale("de_DE");
    EXPECT_EQ(DateLayout::parse(DateFormat::dMonY, "5 März 2026"), day(2026, 3, 5));
    EXPECT_EQ(DateLayout::parse(DateFormat::dMonY, "5 Dezember 2026"), day(2026, 12, 5));
    EXPECT_EQ(DateLayout::parse(DateFormat::dMonY, "5 Nov 2026"), day(2026, 11, 5));
    DateLayout::setMonthNameLocale("");
    EXPECT_EQ(DateLayout::parse(DateFormat::dMonY, "5 März 2026"), std::nullopt);
}
