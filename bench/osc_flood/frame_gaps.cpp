// Linked into the program the OSC flood benchmark starts. It watches the first window whose title
// begins with "Tol|brin - ", prints "ready <what draws>" on standard output once that window has
// swapped its first frame, and answers each line read on standard input: "start" begins a new
// measurement; any other line is answered with "gaps <longest gap between two frames, in
// microseconds> <frames swapped>" since the last "start". The render thread notes each frame with a
// few atomic operations; the GUI thread only wakes when the benchmark asks.
#include "window_graphics.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

class FrameGaps : public QObject {
public:
    FrameGaps()
        : questions(STDIN_FILENO, QSocketNotifier::Read, this)
    {
        connect(&questions, &QSocketNotifier::activated, this, &FrameGaps::Answer);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watching == nullptr) {
            auto* exposed = qobject_cast<QQuickWindow*>(watched);
            if (exposed != nullptr && exposed->title().startsWith("Tol|brin - ")) {
                watching = exposed;
                connect(exposed, &QQuickWindow::frameSwapped, this, &FrameGaps::Frame, Qt::DirectConnection);
            }
        }
        return false;
    }

private:
    static long long Now()
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void Frame()
    {
        const long long now = Now();
        if (!shown.exchange(true))
            std::cout << "ready " << bench::WindowGraphics(*watching) << std::endl;
        if (restart.exchange(false)) {
            longest.store(0);
            frames.store(0);
            // The gap from "start" to the first frame counts too.
            last.store(startedAt.load());
        }
        const long long before = last.exchange(now);
        if (before != 0)
            longest.store(std::max(longest.load(), now - before));
        frames.fetch_add(1);
    }

    void Answer()
    {
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            questions.setEnabled(false);
            return;
        }
        line.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end = line.find('\n'); end != std::string::npos; end = line.find('\n')) {
            const std::string question = line.substr(0, end);
            line.erase(0, end + 1);
            if (question == "start") {
                startedAt.store(Now());
                restart.store(true);
            } else {
                std::cout << "gaps " << std::max(longest.load(), restart.load() ? 0 : Now() - last.load()) << ' '
                          << frames.load() << std::endl;
            }
        }
    }

    QSocketNotifier questions;
    QQuickWindow* watching = nullptr;
    std::string line;
    std::atomic<bool> shown{false};
    std::atomic<bool> restart{false};
    std::atomic<long long> startedAt{0};
    std::atomic<long long> last{0};
    std::atomic<long long> longest{0};
    std::atomic<long long> frames{0};
};

void InstallFrameGaps()
{
    auto* gaps = new FrameGaps();
    gaps->setParent(qApp);
    qApp->installEventFilter(gaps);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFrameGaps)
