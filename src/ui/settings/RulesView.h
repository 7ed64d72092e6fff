// "How the money works": eleven short titled rules on the budget's arithmetic
// and the program's promises. Fixed text, no state.
#pragma once

#include <string_view>
#include <vector>

namespace zentavo::RulesView {

struct Rule {
    std::string_view title;
    std::string_view body;
};

inline constexpr std::string_view title = "How the money works";
// In the order they are read.
const std::vector<Rule>& rules();

} // namespace zentavo::RulesView
