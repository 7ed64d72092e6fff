// The store's two costly moments on the synthetic budgets: one change (a new line:
// copy, edit, normalize, publish, encode, durable write of the whole file), set
// against encoding and writing alone, and the load at start (read, decode,
// normalize, post due schedules, the day's copy). Real files in a temporary
// folder; the figures include fsync.
#include "support/Generator.h"
#include "Support.h"
#include "core/Codec.h"
#include "store/Store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zentavo::BudgetStore;
using zentavo::StoreOptions;
using zentavo::bench::document;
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

// One change, and in turn with it its floor: encoding the changed budget and
// writing the bytes durably to another file of the same folder (the same atomic
// replace with its two fsyncs). The iteration's time is the change's; the counters
// are the first change after the start, and medians of the change, of the floor,
// of the change's time beyond the floor and of the change's time over the floor.
void change(benchmark::State& state, Size size)
{
    Folder folder;
    writeDocument(folder.path(), size);
    BudgetStore store(optionsFor(folder.path()));
    // A typical change: one new line, written as the transaction editor writes it.
    zentavo::Transaction line;
    line.accountID = store.budget().accounts.front().id;
    line.date = {2026, 12, 15};
    line.payee = "Corner Market";
    line.amount = -42'990;
    line.categoryID = store.budget().categories.back().id;
    const fs::path floorFile = folder.path() / "floor.json";
    std::vector<double> changes, floors, beyond, ratios;
    for (auto _ : state) {
        const auto start = Clock::now();
        store.change([&](zentavo::Budget& budget) {
            line.id = zentavo::Uuid::random();
            budget.addTransaction(line);
        });
        const double changeMs = millisecondsSince(start);
        const auto floorStart = Clock::now();
        zentavo::FileOps::replace(zentavo::Files::system(), floorFile, zentavo::BudgetCodec::encode(store.budget()));
        const double floorMs = millisecondsSince(floorStart);
        state.SetIterationTime(changeMs / 1e3);
        changes.push_back(changeMs);
        floors.push_back(floorMs);
        beyond.push_back(changeMs - floorMs);
        ratios.push_back(changeMs / floorMs);
    }
    if (store.problem())
        state.SkipWithError(store.problem()->c_str());
    state.counters["file_MB"] = double(fs::file_size(folder.path() / "budget.json")) / 1e6;
    state.counters["first_change_ms"] = changes.empty() ? 0 : changes.front();
    state.counters["change_ms"] = median(changes);
    state.counters["floor_ms"] = median(floors);
    state.counters["beyond_floor_ms"] = median(beyond);
    state.counters["change_per_floor"] = median(ratios);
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

BENCHMARK_CAPTURE(change, typical, Size::typical)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK_CAPTURE(change, large, Size::large)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);
BENCHMARK_CAPTURE(load, typical, Size::typical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, large, Size::large)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
