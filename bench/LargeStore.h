// The screens' store fixture for benchmarks: a generated budget held by a real
// store in a memory-backed folder when there is one (ZENTAVO_BENCH_DIR picks
// another), at the generator's last day with data, in en_US. One per size, made
// on first use and kept for the run.
#pragma once

#include "support/Generator.h"
#include "support/ScreenFixture.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace zentavo::bench {

inline constexpr Day lastDayWithData{2026, 12, 15};

inline std::filesystem::path benchFolder()
{
    if (const char* base = std::getenv("ZENTAVO_BENCH_DIR"))
        return base;
    return std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
}

inline testing::ScreenFixture& storeOf(testing::Size size)
{
    static std::map<testing::Size, std::unique_ptr<testing::ScreenFixture>> made;
    auto& fixture = made[size];
    if (!fixture)
        fixture = std::make_unique<testing::ScreenFixture>(testing::syntheticBudget(size), lastDayWithData,
                                                          benchFolder());
    return *fixture;
}

} // namespace zentavo::bench
