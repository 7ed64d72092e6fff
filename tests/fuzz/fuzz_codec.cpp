// Any bytes into the document decoder: it either refuses them with a DecodingError
// or reads a document that writes, reads back and writes again to the same bytes.
// Its two readings agree: whatever the text reading reads, the tree reading reads
// alike.
#include "core/Codec.h"
#include "core/CodecReadings.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zentavo;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<Budget> fromText = BudgetCodec::readings::fromText(bytes);
    Budget budget;
    try {
        budget = BudgetCodec::readings::fromTree(bytes);
    } catch (const DecodingError&) {
        if (fromText)
            std::abort();
        return 0;
    }
    // Whatever the reader accepts, the writer must be able to write.
    const std::string first = BudgetCodec::encode(budget);
    if (fromText && BudgetCodec::encode(*fromText) != first)
        std::abort();
    const std::string second = BudgetCodec::encode(BudgetCodec::decode(first));
    if (first != second)
        std::abort();
    return 0;
}
