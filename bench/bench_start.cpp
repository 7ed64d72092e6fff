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
// parser that has parsed them before: the parser's work alone.
#include "support/Generator.h"
#include "Memory.h"
#include "core/Codec.h"
#include "store/Store.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

namespace {

namespace fs = std::filesystem;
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

class Folder {
public:
    Folder()
    {
        const char* base = std::getenv("ZENTAVO_BENCH_DIR");
        std::string pattern = (base ? fs::path(base) : fs::temp_directory_path()) / "zentavo-start-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const std::string& document(Size size)
{
    static std::map<Size, std::string> cache;
    auto it = cache.find(size);
    if (it == cache.end())
        it = cache.emplace(size, zentavo::BudgetCodec::encode(zentavo::testing::syntheticBudget(size))).first;
    return it->second;
}

struct StartFigures {
    double seconds = 0;
    double peakBytes = 0;
};

// Runs one start in a fresh process of this program.
bool startInFreshProcess(const fs::path& folder, StartFigures& figures)
{
    int out[2];
    if (::pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = fs::read_symlink("/proc/self/exe");
    std::string flag = "--start";
    std::string where = folder;
    char* argv[] = {self.data(), flag.data(), where.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return false;
    }
    std::string reply;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        reply.append(buffer, std::size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0
           && std::sscanf(reply.c_str(), "%lf %lf", &figures.seconds, &figures.peakBytes) == 2;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Per iteration: one reference parse, then one start; the iteration's time is the
// start's. Counters: medians of the parse, of the start, of the start's time over
// the parse just before it, and of the peak memory over the file's size.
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

BENCHMARK_CAPTURE(start, typical, Size::typical)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK_CAPTURE(start, tenYears, Size::tenYears)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK_CAPTURE(start, large, Size::large)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0)
        return startOnce(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
