// The budget screen's logic on the large budget: the whole model of one month
// (card, warning, every group and category row with its figures, target status
// and card status) and the opening of a category sheet (its figures and the
// month's lines of the category). "Warm" means the store already holds the
// engine and the month's summary; "after change" is the first drawing after a
// change, which builds the engine and the summary again.
#include "Brief.h"
#include "LargeStore.h"
#include "ui/budget/BudgetScreen.h"
#include "ui/budget/CategorySheet.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

using zentavo::BudgetScreen;
using zentavo::CategorySheet;
using zentavo::Month;
using zentavo::Uuid;
using zentavo::bench::iterations;
zentavo::testing::ScreenFixture& large() { return zentavo::bench::storeOf(zentavo::testing::Size::large); }

// The category with the most lines in the store's month.
Uuid busiestCategory()
{
    const auto& budget = large().store->budget();
    const Month month = large().store->month();
    std::map<Uuid, int> counts;
    for (const auto& line : budget.transactions)
        if (line.date.monthKey() == month)
            for (const auto& portion : line.portions())
                if (portion.category && budget.category(portion.category))
                    ++counts[*portion.category];
    Uuid best;
    int most = -1;
    for (const auto& [id, count] : counts)
        if (count > most) {
            best = id;
            most = count;
        }
    return best;
}

void budgetModelWarm(benchmark::State& state)
{
    BudgetScreen screen(*large().context);
    for (auto _ : state) {
        screen.refresh();
        benchmark::DoNotOptimize(screen.sections().data());
    }
    state.counters["rows"] = double(screen.sections().size());
}

void budgetModelAfterChange(benchmark::State& state)
{
    BudgetScreen screen(*large().context);
    for (auto _ : state) {
        state.PauseTiming();
        large().touch();
        state.ResumeTiming();
        screen.refresh();
        benchmark::DoNotOptimize(screen.sections().data());
    }
}

// After a change, with the engine and the month's summary built just before: the
// screen's own share of the first drawing (it counts the lines again).
void budgetModelAfterChangeEngineBuilt(benchmark::State& state)
{
    BudgetScreen screen(*large().context);
    for (auto _ : state) {
        state.PauseTiming();
        large().touch();
        large().store->summary(large().store->month());
        state.ResumeTiming();
        screen.refresh();
        benchmark::DoNotOptimize(screen.sections().data());
    }
}

// The engine is warm but the month was not shown since the change: its summary is new.
void budgetModelNewMonth(benchmark::State& state)
{
    large().touch();
    BudgetScreen screen(*large().context);
    const Month start = large().store->month();
    std::int64_t step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        large().store->setMonth(start.adding(-(++step)));
        state.ResumeTiming();
        screen.refresh();
        benchmark::DoNotOptimize(screen.sections().data());
    }
    large().store->setMonth(start);
}

void categorySheetOpenWarm(benchmark::State& state)
{
    const Uuid id = busiestCategory();
    BudgetScreen(*large().context); // the budget screen drew first
    std::size_t lines = 0;
    for (auto _ : state) {
        CategorySheet sheet(*large().context, id);
        lines = sheet.lines().size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
}

void categorySheetOpenAfterChange(benchmark::State& state)
{
    const Uuid id = busiestCategory();
    for (auto _ : state) {
        state.PauseTiming();
        large().touch();
        state.ResumeTiming();
        CategorySheet sheet(*large().context, id);
        benchmark::DoNotOptimize(sheet.lines().data());
    }
}

} // namespace

BENCHMARK(budgetModelWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(budgetModelNewMonth)->Unit(benchmark::kMillisecond)->Iterations(iterations(200));
BENCHMARK(budgetModelAfterChangeEngineBuilt)->Unit(benchmark::kMillisecond)->Iterations(iterations(10));
BENCHMARK(budgetModelAfterChange)->Unit(benchmark::kMillisecond)->Iterations(iterations(10));
BENCHMARK(categorySheetOpenWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(categorySheetOpenAfterChange)->Unit(benchmark::kMillisecond)->Iterations(iterations(10));

BENCHMARK_MAIN();
