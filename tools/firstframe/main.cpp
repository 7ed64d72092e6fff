// zentavo_first_frame DATA_FOLDER: the real window's start, up to its first
// painted frame. It starts as the program does (the store on DATA_FOLDER, the
// window, its start-up step; settings as the screenshot tool has them, see
// RealWindow.h) and ends the process once the window has painted its first frame
// and the work that frame queued has run (the event loop is about to wait). It
// prints the milliseconds from main to then, the peak and current resident sizes
// and the free memory malloc keeps, and leaves without tearing anything down, so
// that the whole process, timed from outside, is what a user waits for from
// launching the app to a drawn window (see "Speed tricks" in bench/README.md).
//
// Run it on the platform a desktop uses (xcb on an X server: Xvfb will do) with a
// folder that already holds the day's copy, as on every start but a day's first.
#include "RealWindow.h"

#include "app/MainWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace zentavo;

namespace {

using Clock = std::chrono::steady_clock;

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Waits for the window's first paint, then for the event loop's first wait after it.
class FirstFrame : public QObject {
public:
    FirstFrame(tools::RealWindow& real, Clock::time_point begin) : real_(real), begin_(begin)
    {
        real_.app().window().installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &real_.app().window() && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                    [this] { finish(); });
        }
        return false;
    }

private:
    void finish()
    {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin_).count();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%.1f ms to the first frame, peak %.0f MB, resident %.0f MB, free in the heap %.0f MB\n", ms,
                    double(usage.ru_maxrss) / 1024, residentMegabytes(), double(mallinfo2().fordblks) / (1 << 20));
        std::fflush(stdout);
        real_.removeSettings();
        ::_exit(0);
    }

    tools::RealWindow& real_;
    Clock::time_point begin_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    const auto begin = Clock::now();
    if (argc != 2) {
        std::fprintf(stderr, "Usage: zentavo_first_frame DATA_FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    tools::RealWindow real(std::filesystem::absolute(argv[1]));
    FirstFrame frame(real, begin);
    real.app().show();
    return app.exec();
}
