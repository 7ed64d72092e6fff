// Bank-statement import at scale. The statement (about 30 MB, 300,000 lines) holds
// every one of the 200,000 lines of the large budget, in order, and 100,000 lines
// the budget does not have; it is read from bytes to import rows, and its rows are
// then matched against those 200,000 lines. Hostile files of 30 MB show the
// memory that reading takes at its worst, and how soon the import sheet gets from
// such a file to its preview or its error.
#include "Brief.h"
#include "Memory.h"
#include "Process.h"
#include "Statement.h"
#include "Support.h"
#include "core/Csv.h"
#include "support/ScreenFixture.h"
#include "ui/transactions/ImportView.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace zentavo;

namespace {

using bench::largeBudget;

const std::string& statement()
{
    static const std::string made = bench::makeStatement(largeBudget());
    return made;
}

// What the import sheet keeps of a statement it has read: the table and its rows.
struct Imported {
    CSVImporter::Table table;
    CSVImporter::Result result;
};

// Bytes to import rows as the import sheet reads a UTF-8 statement: check the
// text where it lies, detect the delimiter, cut the table, name the columns, read
// every line. Nothing when the bytes are no such statement.
std::optional<Imported> importRows(std::string_view bytes)
{
    const auto text = CSV::utf8Text(bytes);
    if (!text)
        return std::nullopt;
    auto table = CSVImporter::table(*text, "en_US");
    if (!table)
        return std::nullopt;
    const auto mapping = CSVImporter::guessMapping(*table, false, "en_US");
    if (!mapping)
        return std::nullopt;
    auto result = CSVImporter::rows(*table, *mapping, 2, "en_US");
    return Imported{std::move(*table), std::move(result)};
}

// The same in warm memory, run after run. The benchmark fixes glibc's trim
// threshold (see main), so that every iteration reads with the same warm heap.
void BM_StatementToImportRows(benchmark::State& state)
{
    const std::string& bytes = statement();
    std::size_t rows = 0;
    for (auto _ : state) {
        auto result = importRows(bytes);
        if (!result) {
            state.SkipWithError("the statement was not read");
            break;
        }
        rows = result->result.rows.size();
        benchmark::DoNotOptimize(result);
        // The import sheet keeps these while it is open: freeing them is not part of reading.
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.counters["lines"] = double(rows);
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
// At least two seconds, so that a run is not one iteration on fresh memory.
BENCHMARK(BM_StatementToImportRows)->Apply([](benchmark::internal::Benchmark* b) {
    bench::atLeast(b->Unit(benchmark::kMillisecond), 2);
});

// In a fresh process: the statement file read, then its bytes to import rows, as a
// user importing once meets it (a cold heap, glibc left to itself). Prints the
// milliseconds of both.
int freshImportOnce(const char* path)
{
    const auto begin = std::chrono::steady_clock::now();
    // One read of the whole file, as the import sheet reads a picked file.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(std::size_t(file.tellg()), '\0');
    file.seekg(0);
    file.read(bytes.data(), std::streamsize(bytes.size()));
    const auto read = std::chrono::steady_clock::now();
    const auto result = importRows(bytes);
    const auto done = std::chrono::steady_clock::now();
    if (!result || result->result.rows.empty())
        return 1;
    const auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
    std::printf("%.3f %.3f\n", ms(begin, read), ms(read, done));
    return 0;
}

// The statement imported from a cold start: each iteration a fresh process reads
// the statement file and its rows. The iteration's time is the reading of the rows
// (bytes in memory to rows, as in StatementToImportRows); counters are medians of
// it, of the file's read, and the rows' rate in MB/s (decimal megabytes).
void BM_StatementToImportRowsFresh(benchmark::State& state)
{
    bench::Folder folder;
    const std::string path = (folder.path() / "statement.csv").string();
    std::ofstream(path, std::ios::binary) << statement();
    std::vector<double> reads, imports;
    for (auto _ : state) {
        const auto printed = bench::inFreshProcess({"--fresh-import", path});
        if (!printed || printed->size() != 2) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        state.SetIterationTime((*printed)[1] / 1e3);
        reads.push_back((*printed)[0]);
        imports.push_back((*printed)[1]);
    }
    state.counters["read_ms"] = bench::median(reads);
    state.counters["rows_ms"] = bench::median(imports);
    state.counters["MB_per_s"] = double(statement().size()) / 1e3 / bench::median(imports);
}
BENCHMARK(BM_StatementToImportRowsFresh)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(bench::iterations(10));

// Cutting the decoded statement into rows of cells alone.
void BM_ParseStatement(benchmark::State& state)
{
    const std::string text = *CSV::text(statement());
    for (auto _ : state) {
        auto rows = CSV::parse(text);
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseStatement)->Unit(benchmark::kMillisecond);

enum class Shape { statement, emptyCellsInOneRow, emptyLinesOfCommas, wideRowThenALine, tinyLines };

// `line` as often as it fits in the largest file a user may pick.
std::string linesOf(std::string_view line)
{
    std::string bytes;
    bytes.reserve(CSV::maxBytes);
    for (std::size_t i = 0; i < CSV::maxBytes / line.size(); ++i)
        bytes += line;
    return bytes;
}

// The bytes of a picked file: the statement above, or a hostile file of at most
// 30,000,000 bytes: one row of 30 million empty cells; 10 million lines ",,"; 29
// million commas in one row, then one data line; 10 million tiny lines "1,".
std::string fileOf(Shape shape)
{
    switch (shape) {
    case Shape::statement:
        return statement();
    case Shape::emptyCellsInOneRow:
        return std::string(CSV::maxBytes - 1, ',') + "\n";
    case Shape::emptyLinesOfCommas:
        return linesOf(",,\n");
    case Shape::wideRowThenALine:
        return std::string(29'000'000, ',') + "\n2026-11-24,Corner Cafe,-1.50\n";
    case Shape::tinyLines:
        return linesOf("1,\n");
    }
    return {};
}

// Memory of reading one picked file as the import sheet does: text, table,
// mapping (guessed, else the fallback with its formats refreshed), the day-month
// warning and the rows. peak_MB is the highest resident size during the reading
// above the size before it, with the file's bytes already in memory.
void readingMemory(benchmark::State& state, Shape shape)
{
    const std::string bytes = fileOf(shape);
    double peakMB = 0;
    std::size_t lines = 0, columns = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = bench::statusKilobytes("VmRSS:");
        bench::resetPeak();
        {
            // These files are UTF-8: the sheet reads their text where it lies.
            const auto text = CSV::utf8Text(bytes);
            const auto table = text ? CSVImporter::table(*text, "en_US") : std::nullopt;
            if (table) {
                auto mapping = CSVImporter::guessMapping(*table, false, "en_US");
                if (!mapping) {
                    mapping = CSVMapping();
                    mapping->dateColumn = table->headers.front();
                    mapping->payeeColumn = table->headers[1];
                    mapping->amountColumn = table->headers.back();
                    CSVImporter::refreshFormats(*mapping, *table, false, "en_US");
                }
                benchmark::DoNotOptimize(CSVImporter::dayMonthAmbiguous(*table, *mapping, "en_US"));
                const auto result = CSVImporter::rows(*table, *mapping, 2, "en_US");
                lines = result.rows.size();
                columns = table->headers.size();
            }
            peakMB = double(bench::statusKilobytes("VmHWM:") - before) / 1e3;
        }
    }
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
    state.counters["peak_MB"] = peakMB;
    state.counters["lines"] = double(lines);
    state.counters["columns"] = double(columns);
}
BENCHMARK_CAPTURE(readingMemory, statement, Shape::statement)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(readingMemory, emptyCellsInOneRow, Shape::emptyCellsInOneRow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(readingMemory, emptyLinesOfCommas, Shape::emptyLinesOfCommas)->Unit(benchmark::kMillisecond)->Iterations(1);

// The import sheet's reading of a picked file (ImportView::load, as the sheet
// runs it on a chosen file), from the bytes to the preview or the error it
// shows, into an account of a small budget. peak_MB as in readingMemory; `error`
// is 1 when the sheet shows an error. Run each in a fresh process for the
// process's own peak (README).
void importSheet(benchmark::State& state, Shape shape)
{
    const std::string bytes = fileOf(shape);
    testing::BudgetBuilder budget;
    budget.account("Bank");
    testing::ScreenFixture fixture(budget.build());
    double peakMB = 0;
    std::size_t rows = 0, skipped = 0;
    bool error = false;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = bench::statusKilobytes("VmRSS:");
        bench::resetPeak();
        {
            ImportView view(*fixture.context, fixture.account("Bank"));
            view.load(bytes, "statement.csv");
            rows = view.rows().size();
            skipped = view.skipped().size();
            error = !view.loaded();
            peakMB = double(bench::statusKilobytes("VmHWM:") - before) / 1e3;
            // Closing the sheet is not part of reading.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
    state.counters["peak_MB"] = peakMB;
    state.counters["lines"] = double(rows);
    state.counters["skipped"] = double(skipped);
    state.counters["error"] = error ? 1 : 0;
}
BENCHMARK_CAPTURE(importSheet, wideRowThenALine, Shape::wideRowThenALine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(importSheet, tinyLines, Shape::tinyLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(importSheet, emptyCellsInOneRow, Shape::emptyCellsInOneRow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(importSheet, emptyLinesOfCommas, Shape::emptyLinesOfCommas)->Unit(benchmark::kMillisecond)->Iterations(1);

// The statement's rows against the budget's 200,000 lines: a third of them carry the
// import key of an earlier import, the others match by day and amount. `marker` is
// given the budget's lines once and returns the marking, which marks a fresh copy of
// the rows in every iteration.
template <class Marker> void markStatement(benchmark::State& state, Marker marker)
{
    const auto table = CSVImporter::table(*CSV::text(statement()), "en_US");
    const auto mapping = CSVImporter::guessMapping(*table, false, "en_US");
    const auto rows = CSVImporter::rows(*table, *mapping, 2, "en_US").rows;
    const auto& existing = largeBudget().transactions;
    const auto mark = marker(existing);

    std::size_t duplicates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = rows;
        state.ResumeTiming();
        auto marked = mark(std::move(copy));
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

void BM_MarkDuplicates(benchmark::State& state)
{
    markStatement(state, [](const std::vector<Transaction>& existing) {
        return [&existing](std::vector<ImportRow> rows) { return CSVImporter::markDuplicates(std::move(rows), existing); };
    });
}
BENCHMARK(BM_MarkDuplicates)->Unit(benchmark::kMillisecond);

// The same marks through an index built once, as the import sheet marks them again
// after a column change: the matching alone.
void BM_MarkDuplicatesWithIndex(benchmark::State& state)
{
    markStatement(state, [](const std::vector<Transaction>& existing) {
        return [index = CSVImporter::DuplicateIndex(existing)](std::vector<ImportRow> rows) {
            return CSVImporter::markDuplicates(std::move(rows), index);
        };
    });
}
BENCHMARK(BM_MarkDuplicatesWithIndex)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--fresh-import") == 0)
        return freshImportOnce(argv[2]);
    // glibc moves its trim and mmap thresholds as large blocks come and go, and with
    // them whether the freed heap is handed back between iterations; a run then pays
    // page faults of fresh memory in some iterations and not in others. A fixed trim
    // threshold makes every iteration in this process read with the same warm heap
    // (large buffers always mapped anew, small ones reused). The fresh processes
    // above leave glibc to itself.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    return zentavo::bench::runBenchmarks(argc, argv);
}
