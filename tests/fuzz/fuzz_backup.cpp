// Any bytes into the backup check: refused with a ZentavoError (not a backup, newer)
// or a DecodingError, or read as a document of format 1 or less that round-trips.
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
        budget = BudgetCodec::decodeBackup(bytes);
    } catch (const ZentavoError& error) {
        if (error.code() != 2 && error.code() != 3)
            std::abort();
        return 0;
    } catch (const DecodingError&) {
        return 0;
    }
    if (budget.format > 1)
        std::abort();
    const std::string first = BudgetCodec::encode(budget);
    if (BudgetCodec::encode(BudgetCodec::decodeBackup(first)) != first)
        std::abort();
    return 0;
}
