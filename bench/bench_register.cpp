// The registers and the statement import sheet on the large budget (200,000
// lines over 20 years): the all-transactions list with the texts of its first
// 1,500 rows, a search keystroke (a new query over every line), and the import
// sheet reading a 30 MB statement into an account of 200,000 lines.
#include "support/Generator.h"
#include "Brief.h"
#include "Statement.h"
#include "support/ScreenFixture.h"
#include "ui/transactions/ImportView.h"
#include "ui/transactions/RegisterView.h"
#include "ui/transactions/TransactionRow.h"

#include <benchmark/benchmark.h>

using namespace zentavo;
using namespace zentavo::bench;
using zentavo::testing::ScreenFixture;

constexpr Day today = largeBudgetLastDay;

namespace {

ScreenFixture& registers()
{
    static ScreenFixture bench(largeBudget(), today);
    return bench;
}

// The texts a row shows, for every listed line.
std::size_t rowTexts(const RegisterView& view, const ScreenContext& context)
{
    std::size_t characters = 0;
    for (const Transaction& line : view.lines()) {
        const TransactionRow row(line, view.showAccount());
        characters += row.payee().size() + row.date(view.days()).size() + row.categoryText(context.budget()).size() +
                      row.accountText(context.budget()).size() + context.format().string(line.amount).size();
    }
    return characters;
}

void BM_AllTransactionsFirstRows(benchmark::State& state)
{
    ScreenFixture& bench = registers();
    RegisterView view(*bench.context, std::nullopt);
    for (auto _ : state) {
        view.refresh();
        benchmark::DoNotOptimize(rowTexts(view, *bench.context));
    }
    state.counters["matching"] = double(view.matchCount());
    state.counters["listed"] = double(view.lines().size());
}
BENCHMARK(BM_AllTransactionsFirstRows)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state)
{
    ScreenFixture& bench = registers();
    RegisterView view(*bench.context, std::nullopt);
    const std::string& query = searchQueries[std::size_t(state.range(0))];
    for (auto _ : state)
        view.setSearch(query);
    state.SetLabel(query);
    state.counters["matching"] = double(view.matchCount());
}
BENCHMARK(BM_SearchKeystroke)->DenseRange(0, int(searchQueries.size()) - 1)->Unit(benchmark::kMillisecond);

struct Import {
    ScreenFixture bench{oneAccountBudget(largeBudget()), today};
    std::string statement = makeStatement(largeBudget());
};

Import& importing()
{
    static Import made;
    return made;
}

void BM_ImportStatement(benchmark::State& state)
{
    Import& data = importing();
    ImportView view(*data.bench.context, data.bench.store->budget().accounts.front());
    for (auto _ : state)
        view.load(data.statement, "statement.csv");
    state.counters["rows"] = double(view.rows().size());
    state.counters["duplicates"] = double(view.duplicateCount());
    state.counters["MB"] = double(data.statement.size()) / 1e6;
}
BENCHMARK(BM_ImportStatement)->Unit(benchmark::kMillisecond)->Iterations(iterations(5));

// The same work through the import engine alone, for comparison: what the sheet
// adds is the difference.
void BM_ImportEngineAlone(benchmark::State& state)
{
    Import& data = importing();
    const std::vector<Transaction>& existing = data.bench.store->budget().transactions;
    std::vector<ImportRow> rows;
    for (auto _ : state) {
        auto text = CSV::text(data.statement);
        auto table = CSVImporter::table(*text, "en_US");
        text.reset();
        const auto mapping = CSVImporter::guessMapping(*table, false, "en_US");
        rows = CSVImporter::markDuplicates(CSVImporter::rows(*table, *mapping, 2, "en_US").rows, existing);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_ImportEngineAlone)->Unit(benchmark::kMillisecond)->Iterations(iterations(5));

// A column change that re-reads every row and marks the duplicates again; the
// money column also finds its decimal mark again.
void BM_ImportColumnChange(benchmark::State& state)
{
    Import& data = importing();
    ImportView view(*data.bench.context, data.bench.store->budget().accounts.front());
    view.load(data.statement, "statement.csv");
    const bool money = state.range(0) == 1;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (money)
            view.setAmountColumn(flip ? "Balance" : "Amount");
        else
            view.setPayeeColumn(flip ? "Reference" : "Description");
    }
    state.SetLabel(money ? "amount column" : "payee column");
    state.counters["rows"] = double(view.rows().size());
}
BENCHMARK(BM_ImportColumnChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(iterations(6));

} // namespace

BENCHMARK_MAIN();
