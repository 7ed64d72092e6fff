// The reports on the large synthetic budget (200,000 lines over 20 years), as one
// redraw of the reports screen asks them: a 12-month span for spending, cash flow
// and net worth, and the age of money as of today and at the end of each of the
// last six months.
#include "support/Generator.h"
#include "core/Reports.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace zentavo;

const Day today{2026, 12, 15};

const Budget& large()
{
    static const Budget budget = testing::syntheticBudget(testing::Size::large);
    return budget;
}

const std::vector<Month> span = Reports::months(today.monthKey(), 12);

void spendingByCategory(benchmark::State& state)
{
    for (auto _ : state) {
        auto rows = Reports::spendingByCategory(large(), span.front(), span.back());
        benchmark::DoNotOptimize(rows.data());
    }
}

void incomeVsSpending(benchmark::State& state)
{
    for (auto _ : state) {
        auto rows = Reports::incomeVsSpending(large(), span);
        benchmark::DoNotOptimize(rows.data());
    }
}

void netWorth(benchmark::State& state)
{
    for (auto _ : state) {
        auto rows = Reports::netWorth(large(), span);
        benchmark::DoNotOptimize(rows.data());
    }
}

// The headline figure and the six-month chart: seven calls per redraw.
void ageOfMoneyRedraw(benchmark::State& state)
{
    const std::vector<Month> chart = Reports::months(today.monthKey(), 6);
    for (auto _ : state) {
        auto now = Reports::ageOfMoney(large(), today, 10);
        benchmark::DoNotOptimize(now);
        for (const Month& month : chart) {
            const Day asOf = month == today.monthKey() ? today : month.lastDay();
            auto age = Reports::ageOfMoney(large(), asOf, 10);
            benchmark::DoNotOptimize(age);
        }
    }
}

BENCHMARK(spendingByCategory)->Unit(benchmark::kMillisecond);
BENCHMARK(incomeVsSpending)->Unit(benchmark::kMillisecond);
BENCHMARK(netWorth)->Unit(benchmark::kMillisecond);
BENCHMARK(ageOfMoneyRedraw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
