#include "memory_round.h"

#include <QMetaObject>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bench::timeline {
namespace {

// What one press of a zoom button adds to or takes from the scale (TimeLine.qml's zoom buttons).
constexpr double kButtonStep = 0.6;
// How far a scroll moves the view from one frame to the next: about a fifth of the view, as a quick
// drag of the scroll bar across the song does.
constexpr int kScrollStep = 256;

double Scale(const Rig& rig)
{
    return rig.document->property("viewScale").toDouble();
}

// One press of a zoom button: the document's zoomout or zoomin with `delta` and its animation, as the
// buttons and the main window's "-" and "=" keys call them. The press's Behavior animates viewScale
// over 250 ms; the window draws each frame as it comes. Returns once the scale has reached its end
// and a frame after it is drawn; false when the window stopped drawing.
bool Press(Rig& rig, bool zoomIn, double delta)
{
    const double from = Scale(rig);
    const double target = zoomIn ? std::min(from + delta, rig.document->property("maxScale").toDouble())
                                  : std::max(from - delta, rig.document->property("minScale").toDouble());
    QMetaObject::invokeMethod(rig.document.get(), zoomIn ? "zoomin" : "zoomout", Q_ARG(QVariant, delta),
                              Q_ARG(QVariant, true));
    for (int frame = 0; std::abs(Scale(rig) - target) > 1e-9; ++frame) {
        if (frame == 1000 || !WaitForFrames(rig.window, 1))
            return false;
    }
    rig.window.update();
    return WaitForFrames(rig.window, 1);
}

// 1.0 -> 0.15 -> 1.0 in presses: out twice (1.0 -> 0.4 -> 0.15), in once (0.75), and a last press in
// that ends at 1.0 (the buttons' step would pass it, to 1.35).
bool ZoomCycle(Rig& rig)
{
    return Press(rig, false, kButtonStep) && Press(rig, false, kButtonStep) && Press(rig, true, kButtonStep)
        && Press(rig, true, 1.0 - Scale(rig));
}

// The view's first unit at each frame of a scroll from the song's start to its end at 1.0, both ends
// included.
std::vector<int> ScrollStops(const Rig& rig)
{
    const QQuickItem& document = *rig.document;
    const int view = document.property("viewEnd").toInt() - document.property("viewStart").toInt();
    const int last = std::max(0, document.property("baseWidth").toInt() - view);
    std::vector<int> stops;
    for (int unit = 0; unit < last; unit += kScrollStep)
        stops.push_back(unit);
    stops.push_back(last);
    return stops;
}

// One scroll end to end at 1.0, forward from the start or back from the end, a frame at each stop.
bool Scroll(Rig& rig, bool forward)
{
    std::vector<int> stops = ScrollStops(rig);
    if (!forward)
        std::reverse(stops.begin(), stops.end());
    for (auto stop = stops.begin() + 1; stop != stops.end(); ++stop) {
        QMetaObject::invokeMethod(rig.document.get(), "setViewStart", Q_ARG(int, *stop));
        if (!WaitForFrames(rig.window, 1))
            return false;
    }
    return true;
}

} // namespace

MemoryCounts Counts(const RunMode& mode)
{
    return mode.Short() ? MemoryCounts{1, 2, 1, 2} : MemoryCounts{};
}

int MemoryRound(const RunMode& mode, Rig& rig, const std::string& song)
{
    rig.Switch(kShortSong);
    rig.Switch(song);
    rig.window.update();
    if (!WaitForFrames(rig.window, 1)) {
        std::fprintf(stderr, "The window drew no frame of song %s\n", song.c_str());
        return 1;
    }
    std::printf("graphics %s\n", rig.Graphics().c_str());
    // Every other scroll goes back: after an even number the zoom cycles start at the song's start.
    const MemoryCounts counts = Counts(mode);
    std::vector<long> kilobytes;
    for (int scroll = 1; scroll <= counts.manyScrolls; ++scroll) {
        if (!Scroll(rig, scroll % 2 == 1)) {
            std::fprintf(stderr, "The window stopped drawing while it scrolled\n");
            return 1;
        }
        if (scroll == counts.fewScrolls || scroll == counts.manyScrolls)
            kilobytes.push_back(ResidentKilobytes());
    }
    for (int cycle = 1; cycle <= counts.manyCycles; ++cycle) {
        if (!ZoomCycle(rig)) {
            std::fprintf(stderr, "The window stopped drawing while it zoomed\n");
            return 1;
        }
        if (cycle == counts.fewCycles || cycle == counts.manyCycles)
            kilobytes.push_back(ResidentKilobytes());
    }
    std::printf("memory %ld %ld %ld %ld\n", kilobytes[0], kilobytes[1], kilobytes[2], kilobytes[3]);
    return 0;
}

} // namespace bench::timeline
