#include "Errors.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace zentavo {

std::string describe(const std::exception& error)
{
    const std::string noMemory = "There was not enough memory";
    if (const auto* own = dynamic_cast<const ZentavoError*>(&error))
        return own->description();
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->description();
    if (dynamic_cast<const EncodingError*>(&error))
        return error.what();
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return system->code() == std::errc::not_enough_memory ? noMemory : system->code().message();
    // A list or text too long to be made is a lack of memory too.
    if (dynamic_cast<const std::bad_alloc*>(&error) || dynamic_cast<const std::length_error*>(&error))
        return noMemory;
    return "Something unexpected went wrong";
}

} // namespace zentavo
