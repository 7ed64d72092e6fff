// Files no bank would write: each gives a clear outcome and never crashes.
#include "core/Csv.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zentavo;

namespace {

// Runs every stage the import sheet runs on a picked file.
void importEverything(std::string_view bytes)
{
    const auto text = CSV::text(bytes);
    if (!text)
        return;
    const auto table = CSVImporter::table(*text, "en_US");
    if (!table)
        return;
    auto mapping = CSVImporter::guessMapping(*table, true, "en_US");
    if (!mapping) {
        mapping = CSVMapping();
        mapping->dateColumn = table->headers.front();
        mapping->payeeColumn = table->headers.back();
        mapping->amountColumn = table->headers.back();
        CSVImporter::refreshFormats(*mapping, *table, false, "en_US");
    }
    CSVImporter::dayMonthAmbiguous(*table, *mapping, "en_US");
    auto result = CSVImporter::rows(*table, *mapping, 2, "en_US");
    CSVImporter::markDuplicates(std::move(result.rows), {});
}

} // namespace

TEST(CsvHostile, RefusesAFileOverThirtyMillionBytes)
{
    std::string bytes(CSV::maxBytes, 'a');
    EXPECT_TRUE(CSV::text(bytes).has_value());
    bytes += 'a';
    EXPECT_EQ(CSV::text(bytes), std::nullopt);
}

TEST(CsvHostile, AnEmptyFileGivesEmptyTextAndNoTable)
{
    EXPECT_EQ(CSV::text(""), "");
    EXPECT_EQ(CSVImporter::table("", "en_US"), std::nullopt);
}

TEST(CsvHostile, BinaryNoiseDecodesAsLatinOneAndReadsWithoutHarm)
{
    std::string noise(1 << 16, '\0');
    std::uint32_t state = 12345;
    for (auto& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    const auto text = CSV::text(noise);
    ASSERT_TRUE(text.has_value());
    EXPECT_GT(text->size(), noise.size());
    importEverything(noise);
}

TEST(CsvHostile, InvalidUtf8FallsBackToWindows1252)
{
    const auto text = CSV::text("Date,Payee,Amount\n2026-11-24,Caf\xE9 \x93Nord\x94,-1.50\n");
    ASSERT_TRUE(text.has_value());
    const auto table = CSVImporter::table(*text, "en_US");
    ASSERT_TRUE(table.has_value());
    const auto rows = CSVImporter::rows(*table, *CSVImporter::guessMapping(*table, true, "en_US"), 2, "en_US").rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].payee, "Caf\xC3\xA9 \xE2\x80\x9CNord\xE2\x80\x9D");
    importEverything("\xC3\x28,\xE2\x82,\xF0\x28\x8C\x28\n\xED\xA0\x80,\xF8\x88\x80\x80\x80");
}

TEST(CsvHostile, AMillionColumnsInOneRowAreReadInOnePass)
{
    std::string text = "Date,Payee,Amount\n";
    text.reserve(2'100'000);
    for (int i = 0; i < 1'000'000; ++i)
        text += "x,";
    text += "\n2026-11-24,Cafe,-1.50\n";
    const auto table = CSVImporter::table(text, "en_US");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->headers.size(), 1'000'001u);
    EXPECT_EQ(table->headers[1], "x (2)");
    EXPECT_EQ(table->headers.back(), "Column 1000001");
    EXPECT_EQ(table->rows, (CSV::Rows{{"2026-11-24", "Cafe", "-1.50"}}));
    EXPECT_EQ(CSVImporter::guessMapping(*table, true, "en_US"), std::nullopt);

    CSVMapping fallback;
    fallback.dateColumn = "x";
    fallback.payeeColumn = "x (2)";
    fallback.amountColumn = "x (3)";
    CSVImporter::refreshFormats(fallback, *table, true, "en_US");
    EXPECT_EQ(fallback.dateFormat, DateFormat::ymd);
    const auto result = CSVImporter::rows(*table, fallback, 2, "en_US");
    EXPECT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].payee, "Cafe");
}

TEST(CsvHostile, UnbalancedQuotesTakeTheRestOfTheFileIntoOneCell)
{
    const std::string text = "a,\"b\n" + std::string(100'000, '"') + "\nc,d\n";
    const auto rows = CSV::parse(text);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 2u);
    importEverything(text);
}
