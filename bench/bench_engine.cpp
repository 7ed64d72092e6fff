// The month engine on the large synthetic budget (200,000 lines over 20 years):
// building, the latest month's summary cold and then month after month, the card
// status of every card, and a budget with one stray line dated 0001-01-01.
#include "support/Generator.h"
#include "core/Engine.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace {

using namespace zentavo;

const Month latest{2026, 12};

const Budget& large()
{
    static const Budget budget = testing::syntheticBudget(testing::Size::large);
    return budget;
}

// The large budget plus one categorised line on the first day of year 1.
const Budget& largeWithStrayLine()
{
    static const Budget budget = [] {
        Budget b = large();
        Transaction stray = b.transactions.back();
        stray.id = Uuid::random();
        stray.date = Day{1, 1, 1};
        stray.transferAccountID.reset();
        stray.transferID.reset();
        stray.splits.clear();
        stray.categoryID = b.categories.front().id;
        b.transactions.push_back(stray);
        return b;
    }();
    return budget;
}

void build(benchmark::State& state)
{
    const Budget& budget = large();
    for (auto _ : state) {
        BudgetEngine engine(budget);
        benchmark::DoNotOptimize(&engine);
    }
}

void summaryCold(benchmark::State& state, const Budget* budget)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<BudgetEngine> engine(std::in_place, *budget);
        state.ResumeTiming();
        MonthSummary summary = engine->summary(latest);
        benchmark::DoNotOptimize(summary.rows.size());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

// After the latest month: every month of the twenty years, earlier and later ones.
void summaryFurtherMonth(benchmark::State& state)
{
    const BudgetEngine engine(large());
    engine.summary(latest);
    std::int64_t step = 0;
    for (auto _ : state) {
        const Month month = latest.adding(12 - step % 252);
        MonthSummary summary = engine.summary(month);
        benchmark::DoNotOptimize(summary.rows.size());
        ++step;
    }
}

// One call per iteration, going round the cards.
void cardStatus(benchmark::State& state)
{
    const BudgetEngine engine(large());
    const MonthSummary summary = engine.summary(latest);
    std::vector<Uuid> cards;
    for (const auto& account : large().accounts)
        if (account.kind == AccountKind::creditCard)
            cards.push_back(account.id);
    std::size_t next = 0;
    for (auto _ : state) {
        const auto status = engine.cardStatus(cards[next++ % cards.size()], summary);
        benchmark::DoNotOptimize(status.uncovered);
    }
}

BENCHMARK(build)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(summaryCold, latest, &large())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(summaryCold, latestWithStrayLine, &largeWithStrayLine())->Unit(benchmark::kMillisecond);
BENCHMARK(summaryFurtherMonth)->Unit(benchmark::kMicrosecond);
BENCHMARK(cardStatus)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
