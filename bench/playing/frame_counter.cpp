// Linked into both programs the playing benchmark starts. It counts the frames the first window whose
// title begins with FRAME_WINDOW_TITLE swaps, prints "ready <what draws>" on standard output once that
// window has swapped its first frame ("software", or "OpenGL" and the renderer OpenGL reports), and
// answers each line read on standard input with "frames <count> glow <0|1>": the frames swapped so far,
// and whether the window's Exit Vamp button shows its glow (the program in a vamp; 0 where there is no
// such button). Counting is one atomic increment on the render thread; the GUI thread only wakes when
// the benchmark asks.
// The benchmark's own check that a costlier frame fails it sets VEMO_BENCH_SWAP_COST_MS: the thread
// that swapped each frame then spins for that many milliseconds of its CPU time, as a frame that
// costs that much more would.
#include "window_graphics.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>

#include <atomic>
#include <ctime>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

// The item named `name` among `item` and the items under it; null when there is none.
QQuickItem* Named(QQuickItem* item, const QString& name)
{
    if (item == nullptr || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = Named(child, name))
            return found;
    }
    return nullptr;
}

long long ThreadCpuNanoseconds()
{
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<long long>(used.tv_sec) * 1'000'000'000LL + used.tv_nsec;
}

// Spins for `milliseconds` of the calling thread's CPU time.
void Spin(double milliseconds)
{
    const long long until = ThreadCpuNanoseconds() + static_cast<long long>(milliseconds * 1e6);
    volatile unsigned long long spun = 0;
    while (ThreadCpuNanoseconds() < until) {
        for (int i = 0; i < 1000; ++i)
            spun = spun + 1;
    }
}

class FrameCounter : public QObject {
public:
    FrameCounter()
        : questions(STDIN_FILENO, QSocketNotifier::Read, this)
    {
        connect(&questions, &QSocketNotifier::activated, this, &FrameCounter::Answer);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watching == nullptr) {
            auto* exposed = qobject_cast<QQuickWindow*>(watched);
            if (exposed != nullptr && exposed->title().startsWith(FRAME_WINDOW_TITLE)) {
                watching = exposed;
                connect(exposed, &QQuickWindow::frameSwapped, this, &FrameCounter::Count, Qt::DirectConnection);
            }
        }
        return false;
    }

private:
    void Count()
    {
        if (swapCostMs > 0.0)
            Spin(swapCostMs);
        if (frames.fetch_add(1) == 0)
            std::cout << "ready " << bench::WindowGraphics(*watching) << std::endl;
    }

    // Reads what the benchmark wrote (one question a line) and answers each line.
    void Answer()
    {
        char buffer[64];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            questions.setEnabled(false);
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n')
                std::cout << "frames " << frames.load() << " glow " << Glowing() << std::endl;
        }
    }

    // Whether the Exit Vamp button's glow is shown.
    bool Glowing() const
    {
        if (watching == nullptr)
            return false;
        const QQuickItem* glow = Named(Named(watching->contentItem(), "btnExitVamp"), "radiantGlow");
        return glow != nullptr && glow->isVisible();
    }

    QSocketNotifier questions;
    QQuickWindow* watching = nullptr;
    std::atomic<long long> frames{0};
    const double swapCostMs = qEnvironmentVariable("VEMO_BENCH_SWAP_COST_MS").toDouble();
};

void InstallFrameCounter()
{
    auto* counter = new FrameCounter();
    counter->setParent(qApp);
    qApp->installEventFilter(counter);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFrameCounter)
