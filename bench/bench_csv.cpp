// Bank-statement import at scale. The statement (about 30 MB, 300,000 lines) holds
// every one of the 200,000 lines of the large budget, in order, and 100,000 lines
// the budget does not have; it is read from bytes to import rows, and its rows are
// then matched against those 200,000 lines.
#include "Generator.h"
#include "Statement.h"
#include "core/Csv.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace zentavo;

namespace {

const std::string& statement()
{
    static const std::string made = bench::makeStatement(bench::largeBudget());
    return made;
}

// Bytes to import rows: decode, detect the delimiter, cut the table, name the
// columns, read every line.
void BM_StatementToImportRows(benchmark::State& state)
{
    const std::string& bytes = statement();
    std::size_t rows = 0;
    for (auto _ : state) {
        auto text = CSV::text(bytes);
        if (!text) {
            state.SkipWithError("the statement is larger than a file may be");
            break;
        }
        auto table = CSVImporter::table(*text);
        const auto mapping = CSVImporter::guessMapping(*table, false);
        auto result = CSVImporter::rows(*table, *mapping, 2);
        rows = result.rows.size();
        benchmark::DoNotOptimize(result);
        // The import sheet keeps these while it is open: freeing them is not part of reading.
        state.PauseTiming();
        text.reset();
        table.reset();
        result = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.counters["lines"] = double(rows);
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_StatementToImportRows)->Unit(benchmark::kMillisecond);

// The statement's rows against the budget's 200,000 lines: a third of them carry the
// import key of an earlier import, the others match by day and amount.
void BM_MarkDuplicates(benchmark::State& state)
{
    const auto table = CSVImporter::table(*CSV::text(statement()));
    const auto mapping = CSVImporter::guessMapping(*table, false);
    const auto rows = CSVImporter::rows(*table, *mapping, 2).rows;
    const auto& existing = bench::largeBudget().transactions;

    std::size_t duplicates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = rows;
        state.ResumeTiming();
        auto marked = CSVImporter::markDuplicates(std::move(copy), existing);
        benchmark::DoNotOptimize(marked);
        state.PauseTiming();
        duplicates = 0;
        for (const auto& row : marked)
            duplicates += row.duplicate ? 1 : 0;
        marked = {};
        state.ResumeTiming();
    }
    if (duplicates != existing.size())
        state.SkipWithError("not every existing line marked a row");
    state.counters["rows"] = double(rows.size());
    state.counters["existing"] = double(existing.size());
    state.counters["duplicates"] = double(duplicates);
}
BENCHMARK(BM_MarkDuplicates)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
