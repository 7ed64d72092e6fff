// The main of every widget benchmark (bench_*_qt): the offscreen platform unless
// another is asked for, one application with the app's icon theme, then the
// benchmarks; what they keep is destroyed before the application.
#include "QtMain.h"

#include "app/Brand.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace zentavo::bench {
namespace {

std::vector<std::function<void()>>& destroyers()
{
    static std::vector<std::function<void()>> all;
    return all;
}

} // namespace

void beforeTheApplicationEnds(std::function<void()> destroy) { destroyers().push_back(std::move(destroy)); }

} // namespace zentavo::bench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zentavo::installIconTheme();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Last made, first destroyed.
    auto& destroyers = zentavo::bench::destroyers();
    while (!destroyers.empty()) {
        auto destroy = std::move(destroyers.back());
        destroyers.pop_back();
        destroy();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
