// Bank-statement import at scale. The statement (about 30 MB, 300,000 lines) holds
// every one of the 200,000 lines of the large budget, in order, and 100,000 lines
// the budget does not have; it is read from bytes to import rows, and its rows are
// then matched against those 200,000 lines. Two hostile files of 30 MB show the
// memory that reading takes at its worst.
#include "support/Generator.h"
#include "Memory.h"
#include "core/Csv.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace zentavo;

namespace {

// glibc moves its trim and mmap thresholds as large blocks come and go, and with
// them whether the freed heap is handed back between iterations; a run then pays
// page faults of fresh memory in some iterations and not in others. Fixed
// thresholds make every iteration read with the same warm heap (large buffers
// always mapped anew, small ones reused).
const bool fixedHeapThresholds = mallopt(M_TRIM_THRESHOLD, 512 << 20) == 1;

constexpr int extraEvery = 3; // every third statement line is one the budget lacks

const Budget& largeBudget()
{
    static const Budget budget = testing::syntheticBudget(testing::Size::large);
    return budget;
}

// A small, fixed pseudo-random sequence so every run reads the same statement.
struct Sequence {
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    std::uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(state >> 33);
    }
};

const std::array<const char*, 6> extraPayees{"ATM WITHDRAWAL HIGH STREET", "DIRECT DEBIT CITY ENERGY",
                                              "INTEREST PAID", "CARD FEE", "\"THE BOOK SHOP\", YORK",
                                              "ONLINE PAYMENT TELECOM"};

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

const std::string& statement()
{
    static const std::string made = [] {
        const auto& lines = largeBudget().transactions;
        std::string text = "Date,Description,Reference,Amount,Balance\n";
        text.reserve(CSV::maxBytes);
        Sequence random;
        Amount balance = 1'000'000;
        char buffer[512];
        std::size_t next = 0;
        for (std::size_t row = 0; next < lines.size(); ++row) {
            Day date;
            Amount amount;
            std::string payee;
            if (row % extraEvery == extraEvery - 1) {
                date = lines[next].date;
                amount = -Amount(1 + random.next() % 20'000) * 10 - 7;
                payee = extraPayees[random.next() % extraPayees.size()];
            } else {
                date = lines[next].date;
                amount = lines[next].amount;
                payee = lines[next].payee;
                ++next;
            }
            balance += amount;
            const int n = std::snprintf(buffer, sizeof buffer, "%s,%s,REF%010u CARD %04u AUTH %06u LONDON GB,%s,%s\n",
                                        date.description().c_str(), quoted(payee).c_str(), random.next(),
                                        random.next() % 10'000, random.next() % 1'000'000,
                                        MoneyMath::plain(amount, 2).c_str(), MoneyMath::plain(balance, 2).c_str());
            text.append(buffer, std::size_t(n));
        }
        return text;
    }();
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
        auto table = CSVImporter::table(*text, "en_US");
        const auto mapping = CSVImporter::guessMapping(*table, false, "en_US");
        auto result = CSVImporter::rows(*table, *mapping, 2, "en_US");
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
// At least two seconds, so that a run is not one iteration on fresh memory.
BENCHMARK(BM_StatementToImportRows)->Unit(benchmark::kMillisecond)->MinTime(2);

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

enum class Shape { statement, emptyCellsInOneRow, emptyLinesOfCommas };

// The bytes of a picked file: the statement above, or one of two hostile files of
// 30,000,000 bytes: one row of 30 million empty cells, or 10 million lines ",,".
std::string fileOf(Shape shape)
{
    switch (shape) {
    case Shape::statement:
        return statement();
    case Shape::emptyCellsInOneRow:
        return std::string(CSV::maxBytes - 1, ',') + "\n";
    case Shape::emptyLinesOfCommas: {
        std::string bytes;
        bytes.reserve(CSV::maxBytes);
        for (std::size_t i = 0; i < CSV::maxBytes / 3; ++i)
            bytes += ",,\n";
        return bytes;
    }
    }
    return {};
}

// Memory of reading one picked file as the import sheet does: decode, table,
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
            const auto text = CSV::text(bytes);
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

// The statement's rows against the budget's 200,000 lines: a third of them carry the
// import key of an earlier import, the others match by day and amount.
void BM_MarkDuplicates(benchmark::State& state)
{
    const auto table = CSVImporter::table(*CSV::text(statement()), "en_US");
    const auto mapping = CSVImporter::guessMapping(*table, false, "en_US");
    const auto rows = CSVImporter::rows(*table, *mapping, 2, "en_US").rows;
    const auto& existing = largeBudget().transactions;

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
