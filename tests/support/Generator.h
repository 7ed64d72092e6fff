// Generated budgets for the tests and the benchmarks. Both kinds are
// deterministic: one fixed seed drives every choice, ids included.
//
// Synthetic budgets (the benchmarks' data) look like a household's: the same size
// always gives the same budget, byte for byte once encoded. The last day with
// data is 2026-12-15.
//
//   typical:  5 years, 6 accounts (1 credit card), 40 categories, 15,000 lines
//   tenYears: 10 years, 12 accounts (2 credit cards), 100 categories, 100,000 lines
//   large:    20 years, 24 accounts (4 credit cards), 200 categories, 200,000 lines
//
// Both have one line in ten split, one in twenty part of a transfer (two lines
// sharing a transferID with opposite amounts), income in To assign, a
// card-payments group with one category per card, money assigned to every
// category in every month, schedules, payee memory, targets and CSV mappings.
//
// Random budgets are small and hostile, for comparing a computation with a plain
// one over many seeds: closed accounts, several cards (some without a payment
// category, one with two), a payment category naming a bank account, lines on
// accounts that are gone and in deleted categories, categories in a group that is
// gone, names shared by several categories, splits (some not adding up to their
// line), transfers of every kind (some with one leg or a category), starting
// balances, stray old and future dates, and assigned money under keys that are
// not a month's or an id's written form. Amounts stay small, so plain sums of
// them are exact. Lines fall mostly in 2024-01 ... 2025-06.
#pragma once

#include "core/Model.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zentavo::testing {

enum class Size { typical, tenYears, large };

Budget syntheticBudget(Size size);
std::string_view name(Size size);

Budget randomBudget(std::uint64_t seed);

// xoshiro256** seeded through splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed);
    std::uint64_t next();
    // 0 ... n-1.
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    bool oneIn(std::uint64_t n) { return below(n) == 0; }
    template <class T> const T& pick(const std::vector<T>& list) { return list[below(list.size())]; }
    // A version-4 id.
    Uuid id();

private:
    std::array<std::uint64_t, 4> state_{};
};

} // namespace zentavo::testing
