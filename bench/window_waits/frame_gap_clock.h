#pragma once

#include <QObject>

#include <atomic>

class QQuickWindow;

// The longest gap between two frames a window swapped since Restart(), the gap from Restart() to the
// first frame included. The render thread notes each frame with a few atomic operations.
class FrameGapClock : public QObject {
public:
    explicit FrameGapClock(QQuickWindow& window);

    void Restart();
    // In milliseconds; the time since the last frame counts when it is longer than every gap.
    double LongestMs() const;
    long long Frames() const { return frames_.load(); }

private:
    static long long NowMicros();
    void Frame();

    std::atomic<long long> last_{0};
    std::atomic<long long> longest_{0};
    std::atomic<long long> frames_{0};
};
