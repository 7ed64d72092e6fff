/*
 * Tests the reading layer beneath the import. CSV::text picks an encoding from a byte order mark
 * or from the bytes and returns UTF-8, or nullopt when a marked file breaks its own encoding.
 * utf8Text gives a view into the input only when no conversion is needed. parse splits text into
 * rows and trimmed cells by quote rules, detectDelimiter chooses among candidate separators, and
 * Rows supports append, remove and at.
 */
#include "core/Csv.h"

#include <gtest/gtest.h>

using namespace zentavo;
using Rows = CSV::Rows;

namespace {

// Builds a string from byte values, keeping embedded zero bytes that a C string literal would cut
// off.
std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

} // namespace

TEST(CsvText, DecodesEachEncodingAndRefusesBrokenMarkedFiles)
{
    struct Case {
        const char* name;
        std::string input;
        std::optional<std::string> text;
    };
    // Only a file whose byte order mark promises an encoding that its bytes then break is refused.
    // Unmarked bytes that are not valid UTF-8 read as Windows-1252, or as Latin-1 for the whole
    // file once any byte is undefined in 1252.
    const Case cases[] = {
        {"empty", "", ""},
        {"plain UTF-8", "Caf\xC3\xA9,1", "Caf\xC3\xA9,1"},
        {"UTF-8 mark dropped", "\xEF\xBB\xBF" "a,b", "a,b"},
        {"UTF-8 mark then invalid bytes", "\xEF\xBB\xBF" "caf\xE9", std::nullopt},
        {"Windows-1252 letter", "caf\xE9", "caf\xC3\xA9"},
        {"Windows-1252 euro sign", "\x80" "5", "\xE2\x82\xAC" "5"},
        {"undefined in 1252 goes to Latin-1", "\x81\xE9", "\xC2\x81\xC3\xA9"},
        {"one undefined byte makes the whole file Latin-1", "\x80\x81", "\xC2\x80\xC2\x81"},
        {"UTF-16 little endian", bytes({0xFF, 0xFE, 'a', 0, ',', 0, 'b', 0}), "a,b"},
        {"UTF-16 big endian", bytes({0xFE, 0xFF, 0, 'a', 0, ',', 0, 0xE9}), "a,\xC3\xA9"},
        {"UTF-16 surrogate pair", bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80"},
        {"UTF-16 odd length", bytes({0xFF, 0xFE, 'a', 0, 'b'}), std::nullopt},
        {"UTF-16 lone surrogate", bytes({0xFF, 0xFE, 0x3D, 0xD8, 'a', 0}), std::nullopt},
        {"overlong UTF-8 is not UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSV::text(c.input), c.text) << c.name;
        // Text that is the bytes themselves (a UTF-8 mark left out) is read where it lies.
        const bool asItStands = c.text && (c.input == *c.text || c.input == "\xEF\xBB\xBF" + *c.text);
        const auto inPlace = CSV::utf8Text(c.input);
        EXPECT_EQ(inPlace.has_value(), asItStands) << c.name;
        if (inPlace) {
            EXPECT_EQ(*inPlace, *c.text) << c.name;
            // The view ends where the input ends, so it lies inside the input itself.
            EXPECT_EQ(inPlace->data() + inPlace->size(), c.input.data() + c.input.size()) << c.name;
        }
    }
}

TEST(CsvParse, ReadsQuotedAndPlainCellsAsTheFileMeansThem)
{
    struct Case {
        const char* line;
        Rows rows;
    };
    // Spaces around a quoted cell are trimmed, a quote inside an unquoted cell is kept, doubled
    // quotes give one, and text after a closing quote is joined to the cell.
    const Case cases[] = {
        {"a,\"b\",c", {{"a", "b", "c"}}},
        {"a, \"b,c\" ,d", {{"a", "b,c", "d"}}},
        {"x\"y,z", {{"x\"y", "z"}}},
        {"\"He said \"\"hi\"\"\"", {{"He said \"hi\""}}},
        {"\"abc\"def", {{"abcdef"}}},
        {"\"\",x", {{"", "x"}}},
        {",", {{"", ""}}},
        {"  a  ,\tb\t", {{"a", "b"}}},
        // A comma carrying a combining accent is a letter, not a delimiter.
        {"a,\xCC\x81" "b,c", {{"a,\xCC\x81" "b", "c"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSV::parse(c.line, ','), c.rows) << c.line;
    // A line of only spaces and tabs gives no rows at all.
    EXPECT_EQ(CSV::parse("   \t ", ','), Rows{});
}

TEST(CsvParse, EndsRowsAtAnyLineEndButKeepsBreaksInsideQuotes)
{
    const Rows expected{{"a", "b"}, {"c", "d"}};
    EXPECT_EQ(CSV::parse("a,b\nc,d\n", ','), expected);
    EXPECT_EQ(CSV::parse("a,b\rc,d\r", ','), expected);
    EXPECT_EQ(CSV::parse("a,b\r\nc,d\r\n", ','), expected);
    // Empty and blank lines between rows are dropped.
    EXPECT_EQ(CSV::parse("\n\na,b\n  \n\r\nc,d", ','), expected);

    // A quoted cell keeps its line break but loses its trailing space; an unclosed quote runs to
    // the end of the text.
    EXPECT_EQ(CSV::parse("1,\"two\nlines \",3\n4", ','), (Rows{{"1", "two\nlines", "3"}, {"4"}}));
    EXPECT_EQ(CSV::parse("a,\"open\nrest, of it", ','), (Rows{{"a", "open\nrest, of it"}}));
    // Rows keep their own lengths; a short row is not padded.
    EXPECT_EQ(CSV::parse("a,b,c\nd\n", ','), (Rows{{"a", "b", "c"}, {"d"}}));
}

TEST(CsvParse, DropsALeadingByteOrderMarkAndDetectsTheDelimiterWhenNoneIsGiven)
{
    EXPECT_EQ(CSV::parse("\xEF\xBB\xBF" "Date;Amount\n1;2"), (Rows{{"Date", "Amount"}, {"1", "2"}}));
    EXPECT_EQ(CSV::parse(*CSV::text("\xEF\xBB\xBF" "Date,Amount")), (Rows{{"Date", "Amount"}}));
    // With no candidate found, the comma applies, and each line becomes a single cell.
    EXPECT_EQ(CSV::parse("no delimiter here\nnor here"), (Rows{{"no delimiter here"}, {"nor here"}}));
}

TEST(CsvDelimiter, PicksTheCandidateFoundMostConsistently)
{
    std::string semicolons;
    for (int i = 0; i < 20; ++i)
        semicolons += "a;b;c;d;e;12,50\n";
    // Each line has five semicolons against one comma (inside 12,50), so the semicolon wins.
    EXPECT_EQ(CSV::detectDelimiter(semicolons), ';');

    std::string tie;
    for (int i = 0; i < 10; ++i)
        tie += "a,b,c\n";
    for (int i = 0; i < 10; ++i)
        tie += "a;b;c\n";
    // An even split between comma and semicolon resolves to the comma.
    EXPECT_EQ(CSV::detectDelimiter(tie), ',');

    EXPECT_EQ(CSV::detectDelimiter("a\tb\tc\nd\te\tf"), '\t');
    // The pipe is on two lines and the comma on one.
    EXPECT_EQ(CSV::detectDelimiter("a|b\nc|d\ne,f"), '|');
    EXPECT_EQ(CSV::detectDelimiter("nothing\nto see"), ',');
    EXPECT_EQ(CSV::detectDelimiter(""), ',');
}

TEST(CsvDelimiter, IgnoresCandidatesInsideQuotesAndAfterAStrayQuote)
{
    EXPECT_EQ(CSV::detectDelimiter("\"a,b,c\";d\n\"e,f,g\";h"), ';');
    // After the stray quote in y"a, the rest of each line is not counted, so its commas do not
    // outvote the semicolon.
    EXPECT_EQ(CSV::detectDelimiter("x;y\"a,b,c,d\nx;y\"e,f,g,h"), ';');
}

TEST(CsvDelimiter, LooksAtTheFirstTwentyNonEmptyLinesOnly)
{
    std::string text = "\n\n";
    for (int i = 0; i < 20; ++i)
        text += "a|b\n\n";
    for (int i = 0; i < 100; ++i)
        text += "a,b,c\n";
    // Blank lines do not count toward the twenty, so the twenty pipe lines fill the window and the
    // comma lines after them are never seen.
    EXPECT_EQ(CSV::detectDelimiter(text), '|');
}

TEST(CsvRows, AppendsAndRemovesRowsKeepingEveryOtherCellIntact)
{
    CSV::Rows rows{{"a", "bb"}, {""}, {"ccc"}, {"d", "", "e"}};
    rows.append(rows[0]); // a row of the same rows, whose buffer grows
    const CSV::Rows other{{"x", "y"}};
    rows.append(other.front());
    EXPECT_EQ(rows, (CSV::Rows{{"a", "bb"}, {""}, {"ccc"}, {"d", "", "e"}, {"a", "bb"}, {"x", "y"}}));

    // The first 1 row is removed whatever it holds, and then every row the predicate accepts: the
    // one-cell rows {""} and {"ccc"}.
    rows.remove(1, [](const CSV::Row& row) { return row.size() == 1; });
    EXPECT_EQ(rows, (CSV::Rows{{"d", "", "e"}, {"a", "bb"}, {"x", "y"}}));
    EXPECT_EQ(rows[0].at(2), "e");
    // at past the last cell, or with no index at all, gives an empty string.
    EXPECT_EQ(rows[0].at(3), "");
    EXPECT_EQ(rows[0].at(std::nullopt), "");

    rows.remove(0, [](const CSV::Row&) { return true; });
    EXPECT_EQ(rows, CSV::Rows{});
}
