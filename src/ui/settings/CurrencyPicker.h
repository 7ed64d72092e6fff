// The currency page: a searchable list of currencies; choosing one sets the
// budget's one currency (amounts are not converted).
#pragma once

#include "core/Money.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

class ScreenContext;

class CurrencyPicker {
public:
    // `all`: every currency offered, in display order.
    CurrencyPicker(const ScreenContext& context, std::vector<CurrencyName> all);

    static constexpr std::string_view title = "Currency";
    static constexpr std::string_view prompt = "Code or name";

    const std::vector<CurrencyName>& all() const { return all_; }
    const std::string& search() const { return search_; }
    // Trimmed and lower-cased, the search keeps the entries whose code or name
    // contains it, in the order of `all`; an empty search keeps every entry.
    void setSearch(std::string text);
    // Positions in all() of the entries shown.
    const std::vector<std::size_t>& shown() const { return shown_; }

    // The budget's currency, compared exactly.
    bool isCurrent(std::string_view code) const;
    // One change that sets the budget's currency, when editing is allowed.
    void choose(const std::string& code);

private:
    const ScreenContext& context_;
    std::vector<CurrencyName> all_;
    // Lower-cased codes and names, made once.
    std::vector<std::pair<std::string, std::string>> keys_;
    std::string search_;
    std::vector<std::size_t> shown_;
};

} // namespace zentavo
