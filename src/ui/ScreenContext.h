// What every screen's logic is made from: the store that owns the budget, the
// window's navigation state, the lock, and today's day.
//
// Screens are make-and-refresh: a screen's logic reads the budget, the currency
// format and the month summaries from the store each time it is refreshed, and
// runs every change through BudgetStore::change. Today comes from the context,
// never from the system clock, so tests pin it.
#pragma once

#include "AppLock.h"
#include "UIState.h"
#include "store/Store.h"

#include <functional>
#include <optional>
#include <string>

namespace zentavo {

class ScreenContext {
public:
    // `today` empty: the store's clock decides.
    ScreenContext(BudgetStore& store, UIState& ui, AppLock& lock, std::function<Day()> today = {})
        : store_(store), ui_(ui), lock_(lock), today_(std::move(today))
    {
    }

    BudgetStore& store() const { return store_; }
    UIState& ui() const { return ui_; }
    AppLock& lock() const { return lock_; }
    const Budget& budget() const { return store_.budget(); }
    const CurrencyFormat& format() const { return store_.format(); }
    // The ICU locale id for month names and other locale-bound texts.
    const std::string& locale() const { return store_.locale(); }
    // Month titles ("March 2025"), made once per context: the store's locale never changes.
    const DayText& monthTitles() const
    {
        if (!monthTitles_)
            monthTitles_.emplace(store_.locale(), DayText::Style::monthYear);
        return *monthTitles_;
    }
    Day today() const { return today_ ? today_() : store_.today(); }
    Month thisMonth() const { return today().monthKey(); }

private:
    BudgetStore& store_;
    UIState& ui_;
    AppLock& lock_;
    std::function<Day()> today_;
    mutable std::optional<DayText> monthTitles_;
};

} // namespace zentavo
