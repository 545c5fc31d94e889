// Linked into both programs the playing benchmark starts. It counts the frames the first window whose
// title begins with FRAME_WINDOW_TITLE swaps, prints "ready <what draws>" on standard output once that
// window has swapped its first frame ("software", or "OpenGL" and the renderer OpenGL reports), and
// answers each line read on standard input with "frames <count>", the frames swapped so far. Counting
// is one atomic increment on the render thread; the GUI thread only wakes when the benchmark asks.
#include "window_graphics.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QSocketNotifier>

#include <atomic>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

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
                std::cout << "frames " << frames.load() << std::endl;
        }
    }

    QSocketNotifier questions;
    QQuickWindow* watching = nullptr;
    std::atomic<long long> frames{0};
};

void InstallFrameCounter()
{
    auto* counter = new FrameCounter();
    counter->setParent(qApp);
    qApp->installEventFilter(counter);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFrameCounter)
