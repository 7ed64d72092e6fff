/*
 * Builds lower-cased keys for every currency once, then filters them by the search into positions
 * of all(). Choosing writes the code into the budget in one store change, and only when editing is
 * allowed.
 */
#include "CurrencyPicker.h"

#include "core/Text.h"
#include "ui/ScreenContext.h"

namespace zentavo {

CurrencyPicker::CurrencyPicker(const ScreenContext& context, std::vector<CurrencyName> all)
    : context_(context), all_(std::move(all))
{
    keys_.reserve(all_.size());
    for (const CurrencyName& currency : all_)
        keys_.emplace_back(Text::caselessKey(currency.code), Text::caselessKey(currency.name));
    // Fills shown_ with every position, since an empty query matches every entry.
    setSearch({});
}

void CurrencyPicker::setSearch(std::string text)
{
    search_ = std::move(text);
    // Surrounding spaces are dropped before matching, so " eu " searches for eu.
    const std::string query = Text::caselessKey(Text::trimmed(search_));
    shown_.clear();
    for (std::size_t i = 0; i < all_.size(); ++i)
        if (query.empty() || keys_[i].first.find(query) != std::string::npos
            || keys_[i].second.find(query) != std::string::npos)
            shown_.push_back(i);
}

bool CurrencyPicker::isCurrent(std::string_view code) const { return code == context_.budget().currency; }

void CurrencyPicker::choose(const std::string& code)
{
    if (!context_.ui().canEdit())
        return;
    context_.store().change([&code](Budget& budget) { budget.currency = code; });
}

} // namespace zentavo
