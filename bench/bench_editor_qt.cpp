// Opening the transaction editor's sheet for a line on the synthetic budgets:
// making the dialog with its form, its first drawing of every control from the
// editor, and showing it until its events are done (offscreen platform).
#include "Generator.h"
#include "app/Bridge.h"
#include "app/transactions/TransactionEditorDialog.h"
#include "core/Codec.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace zentavo;
using bench::Size;
namespace fs = std::filesystem;

struct NoPreferences : LockPreferences {
    bool lockEnabled() const override { return false; }
    void setLockEnabled(bool) override {}
};
struct NoAuthenticator : OwnerAuthenticator {
    bool canEvaluate() override { return false; }
    void evaluate(const std::string&, std::function<void(bool)>) override {}
};

void openSheet(benchmark::State& state, Size size)
{
    std::string pattern = (fs::temp_directory_path() / "zentavo-editor-qt-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no folder");
        return;
    }
    const fs::path folder = pattern;
    std::ofstream(folder / "budget.json", std::ios::binary) << BudgetCodec::encode(bench::makeBudget(size));
    {
        StoreOptions options;
        options.folder = folder;
        options.locale = "en_US";
        options.clock = [] { return Day{2026, 12, 15}.date(); };
        BudgetStore store(options);
        NoPreferences preferences;
        NoAuthenticator authenticator;
        AppLock lock(preferences, authenticator);
        UIState ui(lock);
        Bridge bridge(store, ui, lock);
        QWidget window;
        window.resize(860, 560);
        window.show();

        const auto& lines = store.budget().transactions;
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
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK_CAPTURE(openSheet, typical, Size::typical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSheet, large, Size::large)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
