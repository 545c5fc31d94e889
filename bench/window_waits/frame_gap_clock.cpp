/*
 * Frame runs on the render thread through a direct connection, while LongestMs and Frames read the
 * same atomics from the window's thread.
 */
#include "frame_gap_clock.h"

#include <QQuickWindow>

#include <algorithm>
#include <chrono>

FrameGapClock::FrameGapClock(QQuickWindow& window)
{
    connect(&window, &QQuickWindow::frameSwapped, this, &FrameGapClock::Frame, Qt::DirectConnection);
    Restart();
}

void FrameGapClock::Restart()
{
    longest_.store(0);
    frames_.store(0);
    last_.store(NowMicros());
}

double FrameGapClock::LongestMs() const
{
    // With a longest gap of 50 ms and no frame for 300 ms, this gives 300.
    return static_cast<double>(std::max(longest_.load(), NowMicros() - last_.load())) / 1000.0;
}

long long FrameGapClock::NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FrameGapClock::Frame()
{
    const long long now = NowMicros();
    const long long before = last_.exchange(now);
    long long longest = longest_.load();
    // When it fails, compare_exchange_weak reloads `longest`, so the loop stops once a larger gap
    // is stored.
    while (now - before > longest && !longest_.compare_exchange_weak(longest, now - before)) {
    }
    frames_.fetch_add(1);
}
