// The register screen and the statement import sheet as widgets, on the
// offscreen platform, over the large budget: opening "All transactions" (made,
// laid out and drawn once), a keystroke in its search until the list is drawn
// again, and the import sheet reading a 30 MB statement file into an account of
// 200,000 lines until its preview is drawn.
#include "support/Generator.h"
#include "Brief.h"
#include "QtMain.h"
#include "Statement.h"
#include "support/ScreenFixture.h"
#include "app/Bridge.h"
#include "app/transactions/ImportViewDialog.h"
#include "app/transactions/RegisterViewWidget.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zentavo;
using namespace zentavo::bench;
using zentavo::testing::ScreenFixture;

constexpr Day today = largeBudgetLastDay;

namespace {

void BM_OpenAllTransactions(benchmark::State& state)
{
    ScreenFixture bench(largeBudget(), today);
    Bridge bridge(*bench.store, bench.ui, bench.lock);
    std::size_t rows = 0;
    for (auto _ : state) {
        auto* screen = new RegisterViewWidget(bridge, std::nullopt);
        screen->resize(610, 560);
        screen->show();
        benchmark::DoNotOptimize(screen->grab());
        rows = std::size_t(screen->view().lines().size());
        state.PauseTiming();
        delete screen;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OpenAllTransactions)->Unit(benchmark::kMillisecond);

// One keystroke in the search field, as the user waits for it: the query over
// every line, the list's new rows, its layout and its repaint. Each iteration
// types the query into a field emptied beforehand, untimed (the search keeps
// nothing from the query before, and the list shows the newest lines again).
struct Register {
    ScreenFixture bench{largeBudget(), today};
    Bridge bridge{*bench.store, bench.ui, bench.lock};
    RegisterViewWidget screen{bridge, std::nullopt};
    Register()
    {
        screen.resize(610, 560);
        screen.show();
        QCoreApplication::processEvents();
    }
};

void BM_SearchKeystrokeDrawn(benchmark::State& state)
{
    RegisterViewWidget& screen = shared<Register>().screen;
    const std::string& query = searchQueries[std::size_t(state.range(0))];
    for (auto _ : state) {
        state.PauseTiming();
        screen.searchField()->clear();
        QCoreApplication::processEvents();
        screen.repaint();
        state.ResumeTiming();
        screen.searchField()->setText(QString::fromStdString(query));
        QCoreApplication::processEvents();
        screen.repaint();
    }
    state.SetLabel(query);
    state.counters["matching"] = double(screen.view().matchCount());
}
BENCHMARK(BM_SearchKeystrokeDrawn)->DenseRange(0, int(searchQueries.size()) - 1)->Unit(benchmark::kMillisecond);

void BM_ImportSheetReadsAStatementFile(benchmark::State& state)
{
    ScreenFixture bench(oneAccountBudget(largeBudget()), today);
    Bridge bridge(*bench.store, bench.ui, bench.lock);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("statement.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the statement could not be written");
            return;
        }
        const std::string statement = makeStatement(largeBudget());
        file.write(statement.data(), qint64(statement.size()));
    }
    ImportViewDialog sheet(bridge, nullptr, bench.store->budget().accounts.front());
    sheet.show();
    for (auto _ : state) {
        sheet.openFile(path);
        benchmark::DoNotOptimize(sheet.grab());
    }
    state.counters["rows"] = double(sheet.view().rows().size());
}
BENCHMARK(BM_ImportSheetReadsAStatementFile)->Unit(benchmark::kMillisecond)->Iterations(iterations(5));

} // namespace
