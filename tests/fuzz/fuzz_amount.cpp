// Typed and bank-file amounts: the parser with each separator choice and the guessers.
#include "core/Money.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace zentavo;

namespace {

// A failed check aborts, so the fuzzer records a crash.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Any amount the parser accepts must lie within ±limit thousandths.
constexpr Amount limit = 100'000'000'000'000'000; // 10^17 thousandths: 14 integer digits

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Parses the text three ways: with no separator choice, with the comma as the decimal mark,
    // and without it.
    for (const std::optional<bool> comma : {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)})
        if (const auto amount = AmountParser::parse(text, comma))
            require(*amount >= -limit && *amount <= limit);
    // The guessers are checked only for not crashing; their answers are ignored.
    AmountParser::guessDecimalComma(text, false);
    AmountParser::guessDecimalComma(text, true);

    // Splits the text on newlines into one column. Empty lines are kept, and so is the empty piece
    // after a trailing newline.
    std::vector<std::string_view> column;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            column.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    AmountParser::detectDecimalComma(column);
    return 0;
}
