// Statement bytes through decoding, delimiter detection, cutting into cells and the table.
#include "core/Csv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace zentavo;

namespace {

// A failed check aborts, so the fuzzer records a crash.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// Every row from CSV::parse must hold at least one cell, must not be a single empty cell, and no
// cell may start or end with a space or a tab.
void checkRows(const CSV::Rows& rows)
{
    for (const auto& row : rows) {
        require(!row.empty());
        require(!(row.size() == 1 && row.front().empty()));
        for (const auto& cell : row)
            require(cell.empty() || (!isSpaceOrTab(cell.front()) && !isSpaceOrTab(cell.back())));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto text = CSV::text(bytes);
    if (!text)
        return 0;
    const char delimiter = CSV::detectDelimiter(*text);
    // Detection must settle on one of the four supported delimiters.
    require(delimiter == ',' || delimiter == ';' || delimiter == '\t' || delimiter == '|');
    checkRows(CSV::parse(*text));
    // The first byte, masked to 7 bits, forces any ASCII delimiter, including NUL; empty input
    // uses ';'.
    checkRows(CSV::parse(*text, size > 0 ? static_cast<char>(data[0] & 0x7F) : ';'));
    // The reader's own parts must also survive bytes that were never decoded.
    checkRows(CSV::parse(bytes));

    // Any table that is built must have at least two headers, and no row may be longer than the
    // header row.
    if (const auto table = CSVImporter::table(*text, "de_DE")) {
        require(table->headers.size() >= 2);
        for (const auto& row : table->rows)
            require(row.size() <= table->headers.size());
    }
    return 0;
}
