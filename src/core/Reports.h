// The figures behind the four reports: spending by category, income against
// spending, net worth month by month, and the age of money.
//
// Pure functions over a Budget; they change nothing and never fail. "No data" is
// kept apart from zero: an empty list, or an absent age.
#pragma once

#include "Day.h"
#include "Model.h"
#include "Money.h"
#include "Uuid.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zentavo::Reports {

struct CategorySpend {
    Uuid id;
    std::string name;
    // The category's group name; empty when the group is not found.
    std::string group;
    // Net spending over the span, positive.
    Amount amount = 0;

    bool operator==(const CategorySpend&) const = default;
};

struct MonthFlow {
    Month month;
    Amount income = 0;
    // Positive for net spending; refunds lower it, even below 0.
    Amount spending = 0;

    bool operator==(const MonthFlow&) const = default;
};

struct MonthWorth {
    Month month;
    Amount assets = 0;
    // 0 or negative.
    Amount debts = 0;
    Amount net = 0;

    bool operator==(const MonthWorth&) const = default;
};

// max(1, count) consecutive months ending with `ending`, oldest first.
std::vector<Month> months(Month ending, std::int64_t count);

// Categories with net spending from `from` to `to` (both included), largest first,
// equal amounts by name. Empty when nothing was spent.
std::vector<CategorySpend> spendingByCategory(const Budget& budget, Month from, Month to);

// One row per given month, in the given order; 0 for a month without lines.
std::vector<MonthFlow> incomeVsSpending(const Budget& budget, const std::vector<Month>& months);

// Balances at the end of each given month, in the given order.
std::vector<MonthWorth> netWorth(const Budget& budget, const std::vector<Month>& months);

// The mean age in days of the money spent by the latest `lastPayments` payments from
// bank and cash accounts, first in, first out. Absent when no payment used money, or
// when `lastPayments` is negative.
std::optional<std::int64_t> ageOfMoney(const Budget& budget, Day asOf, std::int64_t lastPayments);

} // namespace zentavo::Reports
