// Any bytes into the document decoder: it either refuses them with a DecodingError
// or reads a document that writes, reads back and writes again to the same bytes.
#include "core/Codec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zentavo;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Budget budget;
    try {
        budget = BudgetCodec::decode(bytes);
    } catch (const DecodingError&) {
        return 0;
    }
    // Whatever the reader accepts, the writer must be able to write.
    const std::string first = BudgetCodec::encode(budget);
    const std::string second = BudgetCodec::encode(BudgetCodec::decode(first));
    if (first != second)
        std::abort();
    return 0;
}
