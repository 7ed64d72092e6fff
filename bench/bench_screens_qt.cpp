// The reports, settings and currency screens on the large synthetic budget
// (200,000 lines over 20 years), with real widgets on the offscreen platform:
// switching the report or the period (figures, rows and chart), a keystroke in
// the currency search, and writing a backup and the CSV export to a file.
#include "LargeStore.h"
#include "QtMain.h"
#include "app/Bridge.h"
#include "app/PickedFiles.h"
#include "app/TextStyles.h"
#include "app/reports/ReportsScreenWidget.h"
#include "app/settings/CurrencyPickerWidget.h"
#include "ui/settings/SettingsScreen.h"

#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace {

using namespace zentavo;

// The window's objects on the large budget; today is the generator's last day with data.
struct Window {
    testing::ScreenFixture& fixture = bench::storeOf(testing::Size::large);
    BudgetStore* store = fixture.store.get();
    std::unique_ptr<Bridge> bridge = std::make_unique<Bridge>(*fixture.store, fixture.ui, fixture.lock);
};

Window& window() { return bench::shared<Window>(); }

// The reports screen at the window's smallest detail size.
struct Reports {
    ReportsScreenWidget widget{*window().bridge};
    Reports()
    {
        widget.resize(610, 560);
        widget.show();
        QCoreApplication::processEvents();
    }
};

ReportsScreenWidget& reports() { return bench::shared<Reports>().widget; }

// Every report with every period it offers, one click at a time: each iteration
// is one click on the report picker or on the period picker (the other periods of
// the shown report in turn, then the next report), so one refresh of the screen.
void switchReport(benchmark::State& state, bool paint)
{
    const auto& all = ReportsScreen::reports();
    ReportsScreenWidget& widget = reports();
    std::size_t report = std::size_t(std::find(all.begin(), all.end(), widget.screen().report()) - all.begin());
    std::vector<int> periodsLeft; // of the shown report, clicked from the back
    for (auto _ : state) {
        if (periodsLeft.empty()) {
            report = (report + 1) % all.size();
            widget.chooseReport(all[report]);
            if (widget.screen().showsPeriod())
                for (const auto& span : ReportsScreen::spans())
                    if (span.months != widget.screen().span())
                        periodsLeft.push_back(span.months);
        } else {
            widget.chooseSpan(periodsLeft.back());
            periodsLeft.pop_back();
        }
        if (paint) {
            // Lay out and draw the screen as the window would.
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(widget.grab());
        }
    }
}

// One report at twelve months: the worst case of each.
void showReport(benchmark::State& state)
{
    const auto report = ReportsScreen::reports()[std::size_t(state.range(0))];
    ReportsScreenWidget& widget = reports();
    widget.chooseSpan(12);
    for (auto _ : state) {
        widget.chooseReport(report);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(widget.grab());
    }
    state.SetLabel(std::string(ReportsScreen::rawValue(report)));
}

// Typing "e", "eu", "eur", "euro", then clearing, into the search: filtering,
// the list's new rows, and drawing the list.
void currencyKeystroke(benchmark::State& state)
{
    CurrencyPickerWidget widget(*window().bridge);
    widget.resize(610, 560);
    widget.show();
    QCoreApplication::processEvents();
    const QStringList typed{"e", "eu", "eur", "euro", ""};
    std::size_t next = 0;
    for (auto _ : state) {
        widget.search()->setText(typed[int(next++ % typed.size())]);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(widget.list()->viewport()->grab());
    }
}

void encodeBaseline(benchmark::State& state)
{
    const Budget& budget = window().store->budget();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string encoded = BudgetCodec::encode(budget);
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

// The settings screen's export, then the save dialog's write, as one user action.
void exportToFile(benchmark::State& state, SettingsScreen::ExportKind kind, bool write)
{
    SettingsScreen screen(window().bridge->context());
    const char* name = kind == SettingsScreen::ExportKind::backup ? "backup.json" : "all.csv";
    const QString path = qtext((window().fixture.folder() / name).string());
    std::size_t bytes = 0;
    for (auto _ : state) {
        screen.exportFile(kind);
        const auto& file = screen.exportDoc();
        bytes = file->bytes.size();
        if (write)
            DataFile{QByteArray::fromRawData(file->bytes.data(), qsizetype(bytes))}.write(path);
        screen.exportCancelled();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

} // namespace

BENCHMARK_CAPTURE(switchReport, figuresAndChart, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switchReport, figuresChartAndPainting, true)->Unit(benchmark::kMillisecond);
BENCHMARK(showReport)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(currencyKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportToFile, backup, SettingsScreen::ExportKind::backup, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportToFile, backupWritten, SettingsScreen::ExportKind::backup, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportToFile, csv, SettingsScreen::ExportKind::csv, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportToFile, csvWritten, SettingsScreen::ExportKind::csv, true)->Unit(benchmark::kMillisecond);
