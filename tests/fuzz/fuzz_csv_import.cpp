// A statement through the import engine: mapping guess, line reading and duplicate marking.
#include "core/Csv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace zentavo;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the options; the rest is the file.
    const std::uint8_t options = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto text = CSV::text(bytes);
    if (!text)
        return 0;
    // Two bits pick the locale whose month names dates may use.
    static const std::string locales[] = {"en_US", "de_DE", "fr_FR", "ru_RU"};
    const std::string& locale = locales[(options >> 5) & 3];
    const auto table = CSVImporter::table(*text, locale);
    if (!table)
        return 0;

    const bool dayFirst = options & 1;
    auto mapping = CSVImporter::guessMapping(*table, dayFirst, locale);
    if (mapping) {
        require(CSVImporter::fits(*mapping, *table));
    } else {
        // The import sheet's fallback: first header for the date, last for the amount.
        mapping = CSVMapping();
        mapping->dateColumn = table->headers.front();
        mapping->payeeColumn = table->headers[table->headers.size() > 1 ? 1 : 0];
        mapping->amountColumn = table->headers.back();
        CSVImporter::refreshFormats(*mapping, *table, dayFirst, locale);
    }
    mapping->flipSign = options & 2;
    CSVImporter::dayMonthAmbiguous(*table, *mapping, locale);

    const int digits = (options >> 2) & 3;
    auto result = CSVImporter::rows(*table, *mapping, digits, locale);
    require(result.rows.size() + result.skipped.size() == table->rows.size());
    for (const auto& row : result.rows)
        require(row.amount == MoneyMath::round(row.amount, digits));

    // Existing lines made from every third row (imported ones keep its key), so the
    // marking meets both kinds of match.
    std::vector<Transaction> existing;
    for (std::size_t i = 0; i < result.rows.size(); i += 3) {
        Transaction line;
        line.date = result.rows[i].date;
        line.amount = result.rows[i].amount;
        if (options & 16)
            line.importKey = result.rows[i].key;
        existing.push_back(line);
    }
    const auto marked = CSVImporter::markDuplicates(result.rows, existing);
    require(marked.size() == result.rows.size());
    std::size_t duplicates = 0;
    for (const auto& row : marked) {
        require(row.include == !row.duplicate);
        duplicates += row.duplicate ? 1 : 0;
    }
    require(duplicates == existing.size());
    return 0;
}
