// Budget operations that run while the user types or whenever the app becomes
// active, on the large synthetic budget (200,000 lines).
#include "Brief.h"
#include "support/Generator.h"
#include "core/Model.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace zentavo;

const Budget& large()
{
    static const Budget budget = testing::syntheticBudget(testing::Size::large);
    return budget;
}

// One keystroke of the payee field: the query grows a character at a time.
void payeeSuggestions(benchmark::State& state)
{
    const Budget& b = large();
    static const std::string typed = "Corner Market";
    const std::string query = typed.substr(0, std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.payeeSuggestions(query, 6));
    state.SetLabel("\"" + query + "\"");
}
BENCHMARK(payeeSuggestions)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

// Posting a daily schedule that is 1,000 days behind: 400 lines in one call.
// `room`: the line list has room for the new lines, as a list that has grown by
// appending does. Without it (an exact copy) the first append moves all 200,000
// lines to a new block, which costs the same for any single added line.
void postDueDailyBehind(benchmark::State& state)
{
    const bool room = state.range(0) != 0;
    const Day today{2026, 12, 15};
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Budget b = large();
        if (room)
            b.transactions.reserve(b.transactions.size() + 4096);
        Scheduled daily;
        daily.accountID = b.accounts.front().id;
        daily.payee = "Daily coffee";
        daily.amount = -3500;
        daily.categoryID = b.spendingCategories().front().id;
        daily.frequency = Frequency::daily;
        daily.next = Day::fromSerial(today.serial() - 1000);
        b.addScheduled(daily);
        state.ResumeTiming();
        written = b.postDue(today);
        benchmark::DoNotOptimize(written);
        state.PauseTiming();
        b = Budget{}; // the copy is freed outside the measured time
        state.ResumeTiming();
    }
    state.counters["written"] = written;
}
BENCHMARK(postDueDailyBehind)
    ->ArgName("room")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(30));

} // namespace

BENCHMARK_MAIN();
