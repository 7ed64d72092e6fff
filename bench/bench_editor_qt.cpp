// Opening the transaction editor's sheet for a line on the synthetic budgets:
// making the dialog with its form, its first drawing of every control from the
// editor, and showing it until its events are done (offscreen platform).
#include "LargeStore.h"
#include "app/Bridge.h"
#include "app/transactions/TransactionEditorDialog.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

using namespace zentavo;
using testing::Size;

void openSheet(benchmark::State& state, Size size)
{
    testing::ScreenFixture& session = bench::storeOf(size);
    Bridge bridge(*session.store, session.ui, session.lock);
    QWidget window;
    window.resize(860, 560);
    window.show();

    const auto& lines = session.store->budget().transactions;
    std::size_t i = lines.size() / 2;
    while (lines[i].isTransfer() || !lines[i].splits.empty())
        ++i;
    const Transaction line = lines[i];
    for (auto _ : state) {
        auto* sheet = new TransactionEditorDialog(bridge, EditorRequest::edit(line), &window);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete sheet;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(openSheet, typical, Size::typical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSheet, large, Size::large)->Unit(benchmark::kMillisecond);

} // namespace
