// The app's whole start against simdjson's own parse of the same bytes, measured
// in turns in one run so that the machine's load weighs on both alike.
//
// The start is what the app does before its first screen: a BudgetStore made on a
// folder that holds the encoded budget (read, decode, normalize, the day's copy
// already present as on every start but the first of a day), its engine, and the
// summary of every month from the first line's month to the last. Each start runs
// in a fresh process (this program started again with "--start FOLDER"), so that
// it pays for fresh memory as the app does; that process reports its time and its
// peak resident memory above what it held before the store was made.
//
// The reference is simdjson's DOM parse of the same bytes, already padded, with a
// parser that has parsed them before: the parser's work alone, timed clean (the
// parse just before it leaves its buffers in the caches).
//
// freshReading sets the decoder's text reading against simdjson's readings of the
// large document, each in a fresh process, as the start pays for them.
#include "support/Generator.h"
#include "Brief.h"
#include "Memory.h"
#include "Process.h"
#include "Support.h"
#include "core/Codec.h"
#include "core/CodecReadings.h"
#include "store/Store.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zentavo::bench::document;
using zentavo::bench::Folder;
using zentavo::bench::iterations;
using zentavo::bench::median;
using zentavo::testing::Size;
using Clock = std::chrono::steady_clock;

const zentavo::Day lastDay{2026, 12, 15};

zentavo::StoreOptions optionsFor(const fs::path& folder)
{
    zentavo::StoreOptions options;
    options.folder = folder;
    options.locale = "en_US";
    options.clock = [] { return lastDay.date(); };
    return options;
}

// The start itself, in the fresh process. Prints "seconds peakBytes".
int startOnce(const fs::path& folder)
{
    const long before = zentavo::bench::statusKilobytes("VmRSS:");
    zentavo::bench::resetPeak();
    const auto begin = Clock::now();
    zentavo::BudgetStore store(optionsFor(folder));
    const zentavo::Budget& budget = store.budget();
    zentavo::Month first = lastDay.monthKey();
    for (const auto& line : budget.transactions)
        first = std::min(first, line.date.monthKey());
    std::size_t rows = 0;
    for (zentavo::Month m = first; m <= lastDay.monthKey(); m = m.next())
        rows += store.summary(m).rows.size();
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    const long peak = zentavo::bench::statusKilobytes("VmHWM:");
    if (store.problem() || rows == 0) {
        std::fprintf(stderr, "start failed: %s\n", store.problem() ? store.problem()->c_str() : "no rows");
        return 1;
    }
    std::printf("%.9f %ld\n", seconds, (peak - before) * 1024);
    return 0;
}

// One reading of a document already in memory, in the fresh process: the text
// reading, the tree reading, or simdjson's on-demand walk over every value (which
// builds nothing). Prints "seconds peakBytes".
int readOnce(const std::string& how, const fs::path& file)
{
    const simdjson::padded_string text = simdjson::padded_string::load(file.string()).value();
    const long before = zentavo::bench::statusKilobytes("VmRSS:");
    zentavo::bench::resetPeak();
    const auto begin = Clock::now();
    std::size_t count = 0;
    if (how == "text") {
        count = zentavo::BudgetCodec::readings::fromText(text)->transactions.size();
    } else if (how == "tree") {
        count = zentavo::BudgetCodec::readings::fromTree(text).transactions.size();
    } else {
        simdjson::ondemand::parser parser;
        count = zentavo::bench::visitDocument(parser, text);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    const long peak = zentavo::bench::statusKilobytes("VmHWM:");
    std::printf("%.9f %ld\n", seconds, (peak - before) * 1024);
    return count > 0 ? 0 : 1;
}

struct StartFigures {
    double seconds = 0;
    double peakBytes = 0;
};

// Runs this program again with `arguments`, and reads the "seconds peakBytes" it prints.
bool inFreshProcess(std::vector<std::string> arguments, StartFigures& figures)
{
    const auto printed = zentavo::bench::inFreshProcess(std::move(arguments));
    if (!printed || printed->size() != 2)
        return false;
    figures = {(*printed)[0], (*printed)[1]};
    return true;
}

bool startInFreshProcess(const fs::path& folder, StartFigures& figures)
{
    return inFreshProcess({"--start", folder.string()}, figures);
}

// Per iteration: the reference parse, then one start; the iteration's time is the
// start's. The parse is timed clean: the fresh process before it leaves the
// parent's buffers out of the caches, so the parse runs once untimed first (the
// disturbed parse took about 1.5 times as long). Counters: medians of the parse,
// of the start, of the start's time over the clean parse just before it, and of
// the peak memory over the file's size.
void start(benchmark::State& state, Size size)
{
    const std::string& bytes = document(size);
    Folder folder;
    std::ofstream(folder.path() / "budget.json", std::ios::binary) << bytes;
    // The first start writes the day's copy; later ones find it, as on any later start of a day.
    StartFigures warm;
    if (!startInFreshProcess(folder.path(), warm)) {
        state.SkipWithError("the start failed");
        return;
    }

    const simdjson::padded_string padded(bytes);
    simdjson::dom::parser parser;
    if (parser.parse(padded).error()) {
        state.SkipWithError("simdjson refused the document");
        return;
    }

    std::vector<double> parses, starts, ratios, memory;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.parse(padded).error());
        const auto begin = Clock::now();
        const auto error = parser.parse(padded).error();
        const double parse = std::chrono::duration<double>(Clock::now() - begin).count();
        benchmark::DoNotOptimize(error);
        StartFigures figures;
        if (!startInFreshProcess(folder.path(), figures)) {
            state.SkipWithError("the start failed");
            return;
        }
        state.SetIterationTime(figures.seconds);
        parses.push_back(parse * 1e3);
        starts.push_back(figures.seconds * 1e3);
        ratios.push_back(figures.seconds / parse);
        memory.push_back(figures.peakBytes / double(bytes.size()));
    }
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
    state.counters["parse_ms"] = median(parses);
    state.counters["start_ms"] = median(starts);
    state.counters["start_per_parse"] = median(ratios);
    state.counters["peak_per_file"] = median(memory);
}

// One reading of the large document in a fresh process, as the start reads it: the
// text reading against the library's two readings of the same bytes. Counters:
// medians of the reading's time and of its peak memory over the file's size.
void freshReading(benchmark::State& state, const char* how)
{
    const std::string& bytes = document(Size::large);
    Folder folder;
    const fs::path file = folder.path() / "budget.json";
    std::ofstream(file, std::ios::binary) << bytes;
    std::vector<double> times, memory;
    for (auto _ : state) {
        StartFigures figures;
        if (!inFreshProcess({"--read", how, file.string()}, figures)) {
            state.SkipWithError("the reading failed");
            return;
        }
        state.SetIterationTime(figures.seconds);
        times.push_back(figures.seconds * 1e3);
        memory.push_back(figures.peakBytes / double(bytes.size()));
    }
    state.counters["read_ms"] = median(times);
    state.counters["peak_per_file"] = median(memory);
}

BENCHMARK_CAPTURE(freshReading, text, "text")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(iterations(5));
BENCHMARK_CAPTURE(freshReading, onDemandWalk, "walk")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(iterations(5));
BENCHMARK_CAPTURE(freshReading, tree, "tree")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(iterations(5));

BENCHMARK_CAPTURE(start, typical, Size::typical)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(iterations(15));
BENCHMARK_CAPTURE(start, tenYears, Size::tenYears)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(iterations(9));
BENCHMARK_CAPTURE(start, large, Size::large)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations(7));

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0)
        return startOnce(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0)
        return readOnce(argv[2], argv[3]);
    return zentavo::bench::runBenchmarks(argc, argv);
}
