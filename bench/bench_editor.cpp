// The transaction editor on the synthetic budgets: opening it for a line, one
// keystroke in the payee field, and saving a new line set against the store's
// own change for the same line. Everything the form reads when it draws is read
// here too, so the figures are what a redraw costs.
#include "Brief.h"
#include "LargeStore.h"
#include "Support.h"
#include "ui/transactions/CategoryPicker.h"
#include "ui/transactions/TransactionEditor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

namespace {

using namespace zentavo;
using testing::Size;

// What the form reads each time it draws.
void readForm(const TransactionEditor& editor, const Budget& budget)
{
    benchmark::DoNotOptimize(editor.title());
    benchmark::DoNotOptimize(editor.payeeSuggestions());
    benchmark::DoNotOptimize(editor.accountRows());
    benchmark::DoNotOptimize(editor.kinds());
    benchmark::DoNotOptimize(CategoryPicker("Category", editor.categoryID()).rows(budget));
    benchmark::DoNotOptimize(editor.transferRows());
    benchmark::DoNotOptimize(editor.paymentNote());
    benchmark::DoNotOptimize(editor.restToSplit());
    benchmark::DoNotOptimize(editor.scheduleNote());
    benchmark::DoNotOptimize(editor.problems());
    benchmark::DoNotOptimize(editor.showsProblem());
    benchmark::DoNotOptimize(editor.canDelete());
}

// A categorised line in the middle of the list: the lookups by id walk half of it.
const Transaction& middleLine(const Budget& budget)
{
    std::size_t i = budget.transactions.size() / 2;
    while (budget.transactions[i].isTransfer() || !budget.transactions[i].splits.empty())
        ++i;
    return budget.transactions[i];
}

void openForLine(benchmark::State& state, Size size)
{
    testing::ScreenFixture& session = bench::storeOf(size);
    const Budget& budget = session.store->budget();
    const Transaction line = middleLine(budget);
    for (auto _ : state) {
        TransactionEditor editor(*session.context, EditorRequest::edit(line));
        editor.load();
        readForm(editor, budget);
    }
}
BENCHMARK_CAPTURE(openForLine, typical, Size::typical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openForLine, large, Size::large)->Unit(benchmark::kMillisecond);

// One keystroke in the focused payee field of a new entry: the payee memory, the
// suggestions and the rest of the redraw. The query grows a character at a time.
void payeeKeystroke(benchmark::State& state, Size size)
{
    testing::ScreenFixture& session = bench::storeOf(size);
    const Budget& budget = session.store->budget();
    TransactionEditor editor(*session.context, EditorRequest::newTransaction());
    editor.load();
    editor.setAmountText("12.50");
    editor.setPayeeFocused(true);
    const std::string query = std::string("Corner Market").substr(0, std::size_t(state.range(0)));
    for (auto _ : state) {
        editor.setPayee(query);
        readForm(editor, budget);
    }
    state.SetLabel("\"" + query + "\"");
}
BENCHMARK_CAPTURE(payeeKeystroke, typical, Size::typical)->DenseRange(0, 8, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(payeeKeystroke, large, Size::large)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// Saving a new plain line through the editor, and the store's own change adding
// the same line: the difference is what the editor adds.
Transaction newLine(const Budget& budget)
{
    Transaction line;
    line.accountID = budget.accounts.front().id;
    line.date = {2026, 12, 15};
    line.payee = "Corner Market";
    line.amount = -42'990;
    line.categoryID = budget.spendingCategories().front().id;
    return line;
}

// A new entry for `line`, filled as the user types it.
void fillAsTyped(TransactionEditor& editor, const Transaction& line)
{
    editor.load();
    editor.setAmountText("42.99");
    editor.setPayee(line.payee);
    editor.setCategoryID(line.categoryID);
    editor.setDate(line.date);
}

// Both in each iteration, so that the machine's noise (the disk above all) falls
// on both alike, in alternating order, so that neither gains from going second.
// Counters: medians of the milliseconds per save, wall clock and this thread's
// processor time.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void saveVersusStoreChange(benchmark::State& state, Size size)
{
    using Clock = std::chrono::steady_clock;
    testing::ScreenFixture& session = bench::storeOf(size);
    const Transaction line = newLine(session.store->budget());
    std::vector<double> editorWall, editorCPU, storeWall, storeCPU;
    // Runs `save` and keeps its milliseconds.
    const auto timed = [](auto save, std::vector<double>& wall, std::vector<double>& cpu) {
        const auto wallStart = Clock::now();
        const double cpuStart = threadSeconds();
        save();
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count());
        cpu.push_back((threadSeconds() - cpuStart) * 1e3);
    };
    const auto throughEditor = [&] {
        TransactionEditor editor(*session.context, EditorRequest::newTransaction(line.accountID));
        fillAsTyped(editor, line);
        if (!editor.save())
            state.SkipWithError("not saved");
    };
    const auto throughStore = [&] {
        Transaction fresh = line;
        fresh.id = Uuid::random();
        session.store->change([&fresh](Budget& budget) { budget.addTransaction(fresh); });
    };
    bool editorFirst = true;
    for (auto _ : state) {
        if (editorFirst) {
            timed(throughEditor, editorWall, editorCPU);
            timed(throughStore, storeWall, storeCPU);
        } else {
            timed(throughStore, storeWall, storeCPU);
            timed(throughEditor, editorWall, editorCPU);
        }
        editorFirst = !editorFirst;
    }
    state.counters["editor_ms"] = bench::median(editorWall);
    state.counters["editor_cpu_ms"] = bench::median(editorCPU);
    state.counters["store_ms"] = bench::median(storeWall);
    state.counters["store_cpu_ms"] = bench::median(storeCPU);
}
// The editor's own part of a save, everything but the change: filling the states
// as a user would, with the payee memory, and the checks Save runs first.
void editorPartOfSave(benchmark::State& state, Size size)
{
    testing::ScreenFixture& session = bench::storeOf(size);
    const Transaction line = newLine(session.store->budget());
    for (auto _ : state) {
        TransactionEditor editor(*session.context, EditorRequest::newTransaction(line.accountID));
        fillAsTyped(editor, line);
        benchmark::DoNotOptimize(editor.problems());
        benchmark::DoNotOptimize(editor.amount());
    }
}
BENCHMARK_CAPTURE(editorPartOfSave, large, Size::large)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(saveVersusStoreChange, typical, Size::typical)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(30));
BENCHMARK_CAPTURE(saveVersusStoreChange, large, Size::large)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(12));

} // namespace

BENCHMARK_MAIN();
