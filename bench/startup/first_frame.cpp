// Linked into both programs the start-up benchmark starts: when the first window whose title begins
// with FIRST_FRAME_TITLE has swapped its first frame, it prints "first-frame <ns> <kB> <bytes> <cpu ns>"
// on standard output: the monotonic clock's time, the process's resident set (VmRSS), how much had been
// written on standard error (when that is a file; -1 otherwise) and the CPU time of the process so far
// (user and system, every thread's: the render thread's drawing too) at that moment, and "graphics
// <what draws>" ("software", or "OpenGL" and its renderer: bench::WindowGraphics). Then, on the GUI
// thread, "other-window <title>" (or its type, when it has no title) for each other visible top-level
// window (a dialog open at the first frame), and it ends the run.
// The benchmark's own test of its judging sets VEMO_BENCH_SLOWER_START to a factor (2, 10): the start
// then does that many times its work before its first frame is reported, the thread that swapped it
// spinning until the process's CPU time has grown so many times over, as a start grown that much
// slower would.
#include "window_graphics.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>

#include <atomic>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include <sys/stat.h>

namespace {

long long MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

long long CpuNanoseconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<long long>(used.tv_sec) * 1'000'000'000LL + used.tv_nsec;
}

// Spins until the process's CPU time is `factor` times what it is now.
void DoWorkAgain(double factor)
{
    const auto until = static_cast<long long>(static_cast<double>(CpuNanoseconds()) * factor);
    volatile unsigned long long spun = 0;
    while (CpuNanoseconds() < until) {
        for (int i = 0; i < 1000; ++i)
            spun = spun + 1;
    }
}

long long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return -1;
}

long long StandardErrorBytes()
{
    struct stat status {};
    if (fstat(2, &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return static_cast<long long>(status.st_size);
}

// Watches the windows' expose events and hooks the first matching window's frameSwapped, which the
// render thread emits.
class FirstFrameReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && window == nullptr) {
            auto* exposed = qobject_cast<QQuickWindow*>(watched);
            if (exposed != nullptr && exposed->title().startsWith(FIRST_FRAME_TITLE)) {
                window = exposed;
                connect(exposed, &QQuickWindow::frameSwapped, this, &FirstFrameReporter::Report,
                        Qt::DirectConnection);
            }
        }
        return false;
    }

private:
    void Report()
    {
        if (reported.test_and_set())
            return;
        const double slower = qEnvironmentVariable("VEMO_BENCH_SLOWER_START").toDouble();
        if (slower > 1.0)
            DoWorkAgain(slower);
        const long long cpu = CpuNanoseconds();
        const long long at = MonotonicNanoseconds();
        const long long errorBytes = StandardErrorBytes();
        std::cout << "first-frame " << at << " " << ResidentKilobytes() << " " << errorBytes << " " << cpu
                  << std::endl;
        std::cout << "graphics " << bench::WindowGraphics(*window) << std::endl;
        QMetaObject::invokeMethod(this, &FirstFrameReporter::ReportOtherWindows, Qt::QueuedConnection);
    }

    void ReportOtherWindows()
    {
        for (QWindow* other : QGuiApplication::topLevelWindows()) {
            if (other != window && other->isVisible()) {
                const QString title = other->title();
                std::cout << "other-window " << (title.isEmpty() ? other->metaObject()->className() : title.toStdString())
                          << std::endl;
            }
        }
        QCoreApplication::exit(0);
    }

    QQuickWindow* window = nullptr;
    std::atomic_flag reported = ATOMIC_FLAG_INIT;
};

void InstallReporter()
{
    auto* reporter = new FirstFrameReporter();
    reporter->setParent(qApp);
    qApp->installEventFilter(reporter);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallReporter)
