/*
 * Tests DateLayout, which reads one date text under a chosen DateFormat and locale, and
 * CSVImporter, which builds a table, guesses a column mapping and then reads rows. Case tables pin
 * which spellings each layout accepts or refuses: two-digit years, impossible days, length limits
 * and month names. Detection tests pin how sample texts select and rank layouts. A final import
 * checks that the locale passed to each importer step decides which month names read.
 */
#include "core/Csv.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

TEST(DateLayout, ReadsEachLayoutAndRefusesWhatItCannotRead)
{
    // Each row gives a layout, a raw text, and the Day parse must return, or none when it must
    // refuse.
    struct Case {
        DateFormat layout;
        const char* text;
        std::optional<Day> expected;
    };
    const std::optional<Day> none;
    // The edge rows set these rules. ymd takes eight bare digits but not seven or nine, and drops
    // a time after T or a space. Two-digit years pivot, so 69 gives 2069 and 70 gives 1970. A
    // padded day reads in "024 Nov" but not in "024/11/2026". Month names match as prefixes of
    // three letters or more ("Dece" and "Sept" read, "Se" does not). A day number too large to
    // hold is refused.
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
    // The message names the layout and the text, so a failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(DateLayout::parse(c.layout, c.text, "en_US"), c.expected) << toText(c.layout) << " " << c.text;
}

TEST(DateLayout, RefusesTextsLongerThanFortyCharactersUnlessATimeIsCutOff)
{
    // Ten date characters, 31 spaces and an x make 42 characters, past the 40 limit, so this is
    // refused even though shorter texts like "1/2/2026 extra" read.
    const std::string padded = "24/11/2026" + std::string(31, ' ') + "x";
    EXPECT_EQ(DateLayout::parse(DateFormat::dmy, padded, "en_US"), std::nullopt);
    // This runs far past 40 characters yet reads, since everything from the T on is cut before the
    // length counts.
    const std::string stamped = "2026-11-24T08:00:00.000000000000000000000000000+01:00";
    EXPECT_EQ(DateLayout::parse(DateFormat::ymd, stamped, "en_US"), day(2026, 11, 24));
    // A space before the tail is not a cut time here, so all 51 characters count and the text is
    // refused.
    EXPECT_EQ(DateLayout::parse(DateFormat::dmy, "24-11-2026 " + std::string(40, 'x'), "en_US"), std::nullopt);
}

TEST(DateLayout, DetectsTheLayoutsThatReadHalfTheSamplesBestFirst)
{
    using V = std::vector<DateFormat>;
    // dmy reads both samples, while mdy reads only the first, having no month 13. One of two is
    // still half, so mdy is kept but ranked second.
    EXPECT_EQ(DateLayout::detect({"01/02/2026", "13/02/2026"}, true, "en_US"), (V{DateFormat::dmy, DateFormat::mdy}));
    EXPECT_EQ(DateLayout::detect({"01/02/2026", "13/02/2026"}, false, "en_US"), (V{DateFormat::dmy, DateFormat::mdy}));
    // When both layouts read every sample, the bool breaks the tie: true puts dmy first and false
    // puts mdy first.
    EXPECT_EQ(DateLayout::detect({"01/02/2026", "03/04/2026"}, true, "en_US"), (V{DateFormat::dmy, DateFormat::mdy}));
    EXPECT_EQ(DateLayout::detect({"01/02/2026", "03/04/2026"}, false, "en_US"), (V{DateFormat::mdy, DateFormat::dmy}));
    // ymd reads one sample in three, under half, so nothing is returned.
    EXPECT_EQ(DateLayout::detect({"2026-01-02", "x", "y"}, false, "en_US"), V{});
    // Blank samples are left out of the count, so ymd reads one of two and qualifies.
    EXPECT_EQ(DateLayout::detect({"2026-01-02", "x", " ", ""}, false, "en_US"), V{DateFormat::ymd});
    EXPECT_EQ(DateLayout::detect({"", "  ", "\t"}, true, "en_US"), V{});

    // Only the first 500 samples count.
    std::vector<std::string_view> values(500, "2026-01-02");
    // The 600 day-first texts fall past the cutoff, so only ymd reads any counted sample.
    values.insert(values.end(), 600, "02/01/2026");
    EXPECT_EQ(DateLayout::detect(values, true, "en_US"), V{DateFormat::ymd});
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

TEST(DateLayout, ReadsTheMonthNamesOfTheGivenLocaleBesideTheEnglishOnes)
{
    struct Case {
        const char* locale;
        DateFormat layout;
        const char* text;
        std::optional<Day> expected;
    };
    const std::optional<Day> none;
    // A locale's own month names read beside the English ones, so de_DE still takes "Nov". Names
    // match regardless of case, accented letters included, and a dot after a day or an
    // abbreviation is skipped. Another locale's names never read.
    const Case cases[] = {
        {"de_DE", DateFormat::dMonY, "15. März 2025", day(2025, 3, 15)},
        {"de_DE", DateFormat::dMonY, "15. Mär 2025", day(2025, 3, 15)},
        {"de_DE", DateFormat::dMonY, "5 Okt. 2026", day(2026, 10, 5)},
        {"de_DE", DateFormat::dMonY, "5 Dezember 2026", day(2026, 12, 5)},
        {"de_DE", DateFormat::monDY, "März 15, 2025", day(2025, 3, 15)},
        {"de_DE", DateFormat::dMonY, "5 Nov 2026", day(2026, 11, 5)},
        {"fr_FR", DateFormat::dMonY, "15 févr. 2025", day(2025, 2, 15)},
        {"fr_FR", DateFormat::dMonY, "3 août 2026", day(2026, 8, 3)},
        {"fr_FR", DateFormat::dMonY, "3 DÉCEMBRE 2026", day(2026, 12, 3)},
        {"en_US", DateFormat::dMonY, "15 Mar 2025", day(2025, 3, 15)},
        {"en_US", DateFormat::monDY, "March 15, 2025", day(2025, 3, 15)},
        {"en_US", DateFormat::dMonY, "15. März 2025", none},
        {"en_US", DateFormat::dMonY, "3 août 2026", none},
        {"fr_FR", DateFormat::dMonY, "15. März 2025", none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateLayout::parse(c.layout, c.text, c.locale), c.expected) << c.locale << " " << c.text;
}

TEST(DateLayout, ImportReadsMonthNamesInTheLocaleItIsGiven)
{
    // Semicolon separators, decimal commas and German month names in the date column.
    const std::string statement = "Datum;Name;Betrag\n"
                                  "15. März 2025;Bäckerei;-3,50\n"
                                  "2. Mai 2025;Gehalt;1.234,00\n";
    const auto german = CSVImporter::table(statement, "de_DE");
    ASSERT_TRUE(german.has_value());
    const auto mapping = CSVImporter::guessMapping(*german, true, "de_DE");
    ASSERT_TRUE(mapping.has_value());
    EXPECT_EQ(mapping->dateFormat, DateFormat::dMonY);
    EXPECT_TRUE(mapping->decimalComma);
    const auto result = CSVImporter::rows(*german, *mapping, 2, "de_DE");
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0].date, day(2025, 3, 15));
    EXPECT_EQ(result.rows[1].date, day(2025, 5, 2));
    // Amounts are held in thousandths, so "1.234,00" is 1234.00 and gives 1234000.
    EXPECT_EQ(result.rows[1].amount, 1234000);

    // The same lines in a locale without these names: no date reads.
    EXPECT_EQ(CSVImporter::rows(*german, *mapping, 2, "en_US").skipped, (std::vector<int>{1, 2}));
}
