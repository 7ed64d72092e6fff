// A month switch on the budget screen with the large budget, widgets included:
// the store's month changes, the screen's queued redraw runs (logic, model,
// row widgets, list layout) and the screen paints at once, at the size the
// detail area has in the smallest window. Offscreen platform.
#include "Brief.h"
#include "LargeStore.h"
#include "QtMain.h"
#include "app/Bridge.h"
#include "app/budget/BudgetScreenWidget.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace zentavo;

struct Screen {
    testing::ScreenFixture& large = bench::storeOf(testing::Size::large);
    Bridge bridge{*large.store, large.ui, large.lock};
    BudgetScreenWidget widget{bridge};
    Screen()
    {
        widget.resize(610, 520);
        widget.show();
        QCoreApplication::processEvents();
    }
    // One month back, redrawn and painted.
    void switchMonth()
    {
        large.store->setMonth(large.store->month().previous());
        QCoreApplication::processEvents();
        widget.repaint();
    }
};

Screen& screen() { return bench::shared<Screen>(); }

// The engine is warm; each month is new since the last change, so its summary is computed.
void monthSwitch(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state)
        s.switchMonth();
}

// The first drawing after a change: the change's queued redraw builds the engine
// and the month's summary, then the screen paints.
void redrawAfterChange(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        s.large.touch();
        state.ResumeTiming();
        QCoreApplication::processEvents();
        s.widget.repaint();
    }
}

} // namespace

BENCHMARK(monthSwitch)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(200));
BENCHMARK(redrawAfterChange)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));
