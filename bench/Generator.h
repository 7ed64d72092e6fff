// Synthetic budgets for the benchmarks.
//
// Deterministic: the same size always gives the same budget, byte for byte once
// encoded (a fixed seed drives every choice, ids included). The last day with
// data is 2026-12-15.
//
//   typical: 5 years, 6 accounts (1 credit card), 40 categories, 15,000 lines
//   large:   20 years, 24 accounts (4 credit cards), 200 categories, 200,000 lines
//
// Both have one line in ten split, one in twenty part of a transfer (two lines
// sharing a transferID with opposite amounts), income in To assign, a
// card-payments group with one category per card, money assigned to every
// category in every month, schedules, payee memory, targets and CSV mappings.
#pragma once

#include "core/Model.h"

#include <string_view>

namespace zentavo::bench {

enum class Size { typical, large };

Budget makeBudget(Size size);
std::string_view name(Size size);

} // namespace zentavo::bench
