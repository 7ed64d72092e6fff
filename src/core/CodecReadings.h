// The document decoder's two readings, for the tests that set them side by side.
// BudgetCodec::decode reads the text straight into the records and, when that
// gives up, reads simdjson's document tree, which names every fault.
#pragma once

#include "Model.h"

#include <optional>
#include <string_view>

namespace zentavo::BudgetCodec::readings {

// The document read straight from the text; nothing when the reading gives up (a
// fault, or anything but the plain shapes). Whatever it reads, the tree reads alike.
std::optional<Budget> fromText(std::string_view bytes);

// The document read through the tree. Throws DecodingError.
Budget fromTree(std::string_view bytes);

} // namespace zentavo::BudgetCodec::readings
