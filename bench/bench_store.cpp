// The fingerprint of the large budget's bytes and its reading back, and the
// store's two costly moments on the synthetic budgets: one change (a new line:
// copy, edit, normalize, publish, encode, durable write of the whole file), set
// against encoding and writing alone, both later changes and the first change
// after the start (in a fresh process), a change that finds another program's
// version in place and keeps it, and the load at start (read, decode, normalize,
// post due schedules, the day's copy). Real files in a temporary folder; the
// figures include fsync.
#include "support/Generator.h"
#include "Brief.h"
#include "Process.h"
#include "Support.h"
#include "core/Codec.h"
#include "store/Fingerprint.h"
#include "store/Store.h"
#include "store/Swap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zentavo::BudgetStore;
using zentavo::StoreOptions;
using zentavo::bench::document;
using zentavo::bench::iterations;
using zentavo::bench::Folder;
using zentavo::bench::median;
using zentavo::testing::Size;
using Clock = std::chrono::steady_clock;

void writeDocument(const fs::path& folder, Size size)
{
    std::ofstream(folder / "budget.json", std::ios::binary | std::ios::trunc) << document(size);
}

StoreOptions optionsFor(const fs::path& folder)
{
    StoreOptions options;
    options.folder = folder;
    options.locale = "en_US";
    // The generator's last day with data, so that posting finds what a user would.
    options.clock = [] { return zentavo::Day{2026, 12, 15}.date(); };
    return options;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A typical change: one new line, written as the transaction editor writes it.
// Returns its milliseconds.
double addOneLine(BudgetStore& store)
{
    zentavo::Transaction line;
    line.accountID = store.budget().accounts.front().id;
    line.date = {2026, 12, 15};
    line.payee = "Corner Market";
    line.amount = -42'990;
    line.categoryID = store.budget().categories.back().id;
    const auto start = Clock::now();
    store.change([&](zentavo::Budget& budget) { budget.addTransaction(line); });
    return millisecondsSince(start);
}

// The change's floor: encoding the budget and writing the bytes durably to another
// file of the same folder (the same atomic replace with its two fsyncs). Returns
// its milliseconds.
double encodeAndWrite(const BudgetStore& store)
{
    const auto start = Clock::now();
    zentavo::WholeFiles::replace(zentavo::Files::system(), store.folder() / "floor.json",
                              zentavo::BudgetCodec::encode(store.budget()));
    return millisecondsSince(start);
}

struct Timed {
    double changeMs = 0;
    double floorMs = 0;
};

// One change and its floor, the floor first when `floorFirst`.
Timed changeAndFloor(BudgetStore& store, bool floorFirst)
{
    Timed timed;
    if (floorFirst) {
        timed.floorMs = encodeAndWrite(store);
        timed.changeMs = addOneLine(store);
    } else {
        timed.changeMs = addOneLine(store);
        timed.floorMs = encodeAndWrite(store);
    }
    return timed;
}

// Later changes: one change, and in turn with it its floor, in alternating order.
// The iteration's time is the change's; the counters are medians of the change, of the floor, of the
// change's time beyond the floor and of the change's time over the floor. The
// store was made for the benchmark, so the first iteration is the first change
// after a start in a process that has already worked (firstChange below is the
// one a user meets); it is left out of the medians.
void change(benchmark::State& state, Size size)
{
    Folder folder;
    writeDocument(folder.path(), size);
    BudgetStore store(optionsFor(folder.path()));
    std::vector<double> changes, floors, beyond, ratios;
    bool first = true;
    bool floorFirst = false;
    for (auto _ : state) {
        const auto [changeMs, floorMs] = changeAndFloor(store, std::exchange(floorFirst, !floorFirst));
        state.SetIterationTime(changeMs / 1e3);
        if (std::exchange(first, false) && state.max_iterations > 1)
            continue;
        changes.push_back(changeMs);
        floors.push_back(floorMs);
        beyond.push_back(changeMs - floorMs);
        ratios.push_back(changeMs / floorMs);
    }
    if (store.problem())
        state.SkipWithError(store.problem()->c_str());
    state.counters["file_MB"] = double(fs::file_size(folder.path() / "budget.json")) / 1e6;
    state.counters["change_ms"] = median(changes);
    state.counters["floor_ms"] = median(floors);
    state.counters["beyond_floor_ms"] = median(beyond);
    state.counters["change_per_floor"] = median(ratios);
}

// Another program's version of the whole budget put in place, as a careful sync
// tool does (a new file, written durably, renamed over budget.json); `variant`
// makes each one differ from the last, at the same size. Its own writing is done
// before the change starts: on ext4 a later fsync would otherwise also wait for
// its 92.6 MB still on their way to the disk.
void putOtherVersion(const fs::path& folder, Size size, int variant)
{
    std::string bytes = document(size);
    const std::string mark = "\"name\" : \"";
    const auto at = bytes.rfind(mark);
    if (at != std::string::npos)
        bytes[at + mark.size()] = char('A' + variant % 26);
    zentavo::WholeFiles::create(zentavo::Files::system(), folder / "other.json", bytes);
    fs::rename(folder / "other.json", folder / "budget.json");
    zentavo::Files::system().syncFolder(folder);
}

// A change that finds another program's version at budget.json, which it keeps in
// the backups, set against a plain change of the same store, in alternating order.
// Putting the version in place is not timed, nor clearing the backups of earlier
// rounds' versions. The iteration's time is the change after the other version;
// counters are medians of both changes and of their difference.
void changeAfterOtherVersion(benchmark::State& state, Size size)
{
    Folder folder;
    writeDocument(folder.path(), size);
    BudgetStore store(optionsFor(folder.path()));
    addOneLine(store); // the first change after the start is firstChange's
    std::vector<double> afterOther, plain, extra;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& entry : fs::directory_iterator(folder.path() / "Backups"))
            if (entry.path().filename().string().starts_with("before-overwrite-"))
                fs::remove(entry.path());
        const bool plainFirst = round % 2 == 1;
        double plainMs = plainFirst ? addOneLine(store) : 0;
        putOtherVersion(folder.path(), size, round++);
        state.ResumeTiming();
        const double otherMs = addOneLine(store);
        state.PauseTiming();
        // Kept and said, and the change saved: anything else is no measurement.
        const bool kept = store.problem() && store.problem()->starts_with("The budget file was changed");
        if (!kept || store.unsaved()) {
            state.SkipWithError(store.problem().value_or("the other version was not kept").c_str());
            break;
        }
        store.clearProblem();
        if (!plainFirst)
            plainMs = addOneLine(store);
        state.ResumeTiming();
        state.SetIterationTime(otherMs / 1e3);
        afterOther.push_back(otherMs);
        plain.push_back(plainMs);
        extra.push_back(otherMs - plainMs);
    }
    if (store.problem() || store.unsaved())
        state.SkipWithError(store.problem().value_or("unsaved").c_str());
    state.counters["after_other_ms"] = median(afterOther);
    state.counters["plain_ms"] = median(plain);
    state.counters["extra_ms"] = median(extra);
}

// In a fresh process: the store made on FOLDER as at the start and the first
// screen's summary (the engine and the month), then the first change and its floor,
// the floor first when `floorFirst`. Prints "changeMs floorMs".
int firstChangeOnce(const fs::path& folder, bool floorFirst)
{
    BudgetStore store(optionsFor(folder));
    benchmark::DoNotOptimize(store.summary(store.month()).rows.size());
    const auto [changeMs, floorMs] = changeAndFloor(store, floorFirst);
    if (store.problem()) {
        std::fprintf(stderr, "%s\n", store.problem()->c_str());
        return 1;
    }
    std::printf("%.3f %.3f\n", changeMs, floorMs);
    return 0;
}

// The first change after the start, as a user meets it: each iteration starts a
// fresh process on the same file that makes the first change and, in the same
// process, encodes and writes the budget (its floor); every other iteration the
// floor goes first, so that neither gains from running second. The iteration's
// time is the change's; counters are medians of the change, of the floor, and of
// the change's time beyond the floor of the same process.
void firstChange(benchmark::State& state, Size size)
{
    Folder folder;
    std::vector<double> changes, floors, beyond;
    bool floorFirst = false;
    for (auto _ : state) {
        state.PauseTiming();
        writeDocument(folder.path(), size);
        state.ResumeTiming();
        const auto printed = zentavo::bench::inFreshProcess(
            {"--first-change", folder.path().string(), floorFirst ? "floor-first" : "change-first"});
        floorFirst = !floorFirst;
        if (!printed || printed->size() != 2) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        const double changeMs = (*printed)[0], floorMs = (*printed)[1];
        state.SetIterationTime(changeMs / 1e3);
        changes.push_back(changeMs);
        floors.push_back(floorMs);
        beyond.push_back(changeMs - floorMs);
    }
    state.counters["file_MB"] = double(fs::file_size(folder.path() / "budget.json")) / 1e6;
    state.counters["first_change_ms"] = median(changes);
    state.counters["floor_ms"] = median(floors);
    state.counters["beyond_floor_ms"] = median(beyond);
}

void load(benchmark::State& state, Size size)
{
    Folder folder;
    std::optional<BudgetStore> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.reset();
        writeDocument(folder.path(), size);
        fs::remove_all(folder.path() / "Backups");
        state.ResumeTiming();

        store.emplace(optionsFor(folder.path()));
        benchmark::DoNotOptimize(store->budget().transactions.data());
    }
    if (store && store->problem())
        state.SkipWithError(store->problem()->c_str());
    state.counters["file_MB"] = double(document(size).size()) / 1e6;
}

// The fingerprint by which a save knows its own bytes: taken of what each save
// writes, and of what each save swaps out.
void fingerprint(benchmark::State& state, Size size)
{
    const std::string& bytes = document(size);
    for (auto _ : state)
        benchmark::DoNotOptimize(zentavo::Fingerprint::of(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// What deciding by bytes adds to a save: the file it swaps out (the one the save
// before wrote, still in the page cache) read back and its fingerprint taken.
void readBack(benchmark::State& state, Size size)
{
    Folder folder;
    writeDocument(folder.path(), size);
    zentavo::Files& files = zentavo::Files::system();
    for (auto _ : state) {
        zentavo::File file = zentavo::WholeFiles::openToRead(files, folder.path() / "budget.json");
        benchmark::DoNotOptimize(zentavo::Swap::printOf(files, file));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(document(size).size()));
}

BENCHMARK_CAPTURE(fingerprint, large, Size::large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readBack, large, Size::large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(change, typical, Size::typical)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(iterations(41));
BENCHMARK_CAPTURE(change, large, Size::large)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(iterations(13));
BENCHMARK_CAPTURE(changeAfterOtherVersion, typical, Size::typical)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(iterations(21));
BENCHMARK_CAPTURE(changeAfterOtherVersion, large, Size::large)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(iterations(13));
BENCHMARK_CAPTURE(firstChange, typical, Size::typical)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(iterations(20));
BENCHMARK_CAPTURE(firstChange, large, Size::large)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(iterations(12));
BENCHMARK_CAPTURE(load, typical, Size::typical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, large, Size::large)->Unit(benchmark::kMillisecond)->Iterations(iterations(5));

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--first-change") == 0)
        return firstChangeOnce(argv[2], std::strcmp(argv[3], "floor-first") == 0);
    return zentavo::bench::runBenchmarks(argc, argv);
}
