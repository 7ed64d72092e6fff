// Writing and reading the budget document: throughput on the typical and the
// large synthetic budget, and the memory a decoded large budget takes.
#include "Brief.h"
#include "support/Generator.h"
#include "Memory.h"
#include "core/Codec.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>
#include <string>

namespace {

using zentavo::testing::Size;
using zentavo::bench::resetPeak;
using zentavo::bench::iterations;
using zentavo::bench::statusKilobytes;

const zentavo::Budget& budget(Size size)
{
    static std::map<Size, zentavo::Budget> cache;
    auto it = cache.find(size);
    if (it == cache.end())
        it = cache.emplace(size, zentavo::testing::syntheticBudget(size)).first;
    return it->second;
}

const std::string& document(Size size)
{
    static std::map<Size, std::string> cache;
    auto it = cache.find(size);
    if (it == cache.end())
        it = cache.emplace(size, zentavo::BudgetCodec::encode(budget(size))).first;
    return it->second;
}

void encode(benchmark::State& state, Size size)
{
    const zentavo::Budget& b = budget(size);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = zentavo::BudgetCodec::encode(b);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void decode(benchmark::State& state, Size size)
{
    const std::string& text = document(size);
    for (auto _ : state) {
        zentavo::Budget b = zentavo::BudgetCodec::decode(text);
        benchmark::DoNotOptimize(b.transactions.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
    state.counters["file_MB"] = double(text.size()) / 1e6;
}

// Memory of one decode of the large budget: the highest resident size during the
// decode above the size before it (reading and budget together), and the resident
// memory the decoded budget keeps once the reading is done. Room that the line list
// holds and never touched is not resident and counts in neither.
void decodeMemory(benchmark::State& state)
{
    const std::string& text = document(Size::large);
    double peakMB = 0, keptMB = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = statusKilobytes("VmRSS:");
        resetPeak();
        {
            zentavo::Budget b = zentavo::BudgetCodec::decode(text);
            keptMB = double(statusKilobytes("VmRSS:") - before) / 1e3;
            peakMB = double(statusKilobytes("VmHWM:") - before) / 1e3;
            benchmark::DoNotOptimize(b.transactions.data());
        }
    }
    state.counters["file_MB"] = double(text.size()) / 1e6;
    state.counters["peak_MB"] = peakMB;
    state.counters["budget_MB"] = keptMB;
}

BENCHMARK_CAPTURE(encode, typical, Size::typical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, large, Size::large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, typical, Size::typical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, large, Size::large)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeMemory)->Unit(benchmark::kMillisecond)->Iterations(iterations(3));

} // namespace

BENCHMARK_MAIN();
