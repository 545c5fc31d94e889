// Times the timeline over the song of bench/edit_road: bench::WriteShow's 400 bars (bars 1-100 and
// 201-400 in 4/4, bars 101-200 in 3/4: 1,500 beats, 720,000 ticks) with its three key, tempo and meter
// changes, once with 300 events (song "1": 25 of each kind spread over the song, bench::FillEveryKind)
// and once with 3,000 (song "3": 250 of each kind); song "2" is a short song of another shape
// (bench::ShortSong: 48 bars of 6/8, one event of each kind). The timeline document is in a shown
// window, on the simulated engine's manual clock. Qt chooses the scene graph's renderer once per process,
// so each renderer's rounds run in a process of their own: this one draws with the software renderer
// (offscreen); the OpenGL rounds run in processes of this program on the X display (xcb, under Xvfb
// Mesa's llvmpipe), and without a display they are left out, and say so.
//
// This process: every timing counts the deletion of what its work replaces (the deferred deletes are
// delivered inside the timed code). For each long song, in one loop:
// - switch in: LoadSong of the long song while the short one is shown (the engine loads it first,
//   untimed), then the deletion of the short song's items;
// - first frame after it: the frame drawn right after the switch in (grabWindow: the polish with the
//   catch-up, the scene graph's sync and its rendering);
// - edit refresh: the timeline's share of adding one marker as the edit controller does it:
//   ClearItems, (untimed: the editor's AddEvent and the engine's LoadNewChangeLog), then Refresh and
//   the deletion of what it retired; the marker is taken out again untimed;
// - switch out: LoadSong of the short song and the deletion of the long song's items, then a frame
//   (untimed);
// - R1 in the same loop, before the switch in on even runs and after the switch out on odd ones.
// Then zoom steps on each long song: the document's viewScale written as the zoom buttons' animation
// and the wheel write it, with the catch-up that the window runs before its next frame. A zoom step is
// the GUI thread's work, the same on either renderer, so it is timed here only: below 1.0 (0.8 ->
// 0.7), across it (0.95 -> 1.05), a wheel step far out (0.25 -> 0.167) and one frame of the zoom
// buttons' animation far out (0.17 -> 0.15, and back). Then the frame after a zoom step to 0.15: from
// a frame drawn at 0.17, the step and its catch-up (untimed), then the frame (timed). On the 300-event
// song, playhead moves in view and one that scrolls 200 bars, the latter also with the catch-up.
// References count the long song's own items, whatever the timeline makes of them: one per bar, beat
// and end line, one per event, one per key, tempo and meter label. R1 creates that many plain
// Rectangles from one component on the ruler's item and deletes them (deferred, delivered inside the
// timed code, as the switch's); R2 writes one property on each. For the wheel step far out and R2 the
// CPU time of the GUI thread is printed beside the wall time: on a loaded machine the two part where
// the thread waits for a core.
//
// OpenGL frames (--frames, a process of its own): for each long song, the first frame after the switch
// in from the short song (the switch untimed) and the frame after a zoom step to 0.15 as above. The
// process draws on the GUI thread (Qt's basic render loop), so that the window draws no frame of its
// own between the change and the timed frame; the frame's work is the OpenGL renderer's as the program
// has it on its render thread. It prints the renderer OpenGL reports.
// Resident memory (VmRSS), each in a fresh process of this program:
// - after the first frame of each long song (--rss <song>, software, prints "rss <kB>"): the show
//   loaded, the song switched to and drawn once; the median of three processes per song, since one process's figure
//   varies by a few MB with when the allocators grow;
// - the memory round (--memory <song> <renderer>, see memory_round.h), per long song and renderer:
//   the window draws as it does in the program (the OpenGL renderer on its render thread) while it is
//   scrolled end to end at 1.0, and then zoomed 1.0 -> 0.15 -> 1.0 through the zoom buttons' animation.
// Prints median and 90th percentile after warm-up, and the goal ratios; a full run that misses a goal
// exits 1 and names it. A short run (--short) takes 15 rounds after two warm-ups of the timings and
// judges the fastest (the zoom steps and R2 on their CPU time), one of each memory figure, and one and
// two scrolls and zoom cycles. VEMO_BENCH_SLOWER_TIMELINE=<factor> makes the timeline's timed work that
// many times slower (see TimelineWork).

#include "goals.h"
#include "memory_round.h"
#include "timeline_rig.h"

#include "timeline/bars_beats_event_sequence.h"

#include <vemo_core/editor.h>
#include <vemo_core/events.h>
#include <vemo_core/song_log.h>

#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(com_quorvane_vemo_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_quorvane_musical_uiPlugin)

namespace {

using bench::kBar;
using bench::Stats;
using bench::timeline::kShortSong;
using bench::timeline::Micros;
using bench::timeline::Rig;

// The wheel's zoom step (TimeLine.qml: scaleDeltaHighRes / 12).
constexpr double kWheelStep = 1.0 / 12;
// The long songs, their titles, and the song whose frames the frame goals judge.
const std::vector<std::pair<std::string, const char*>> kLongSongs{{"1", "300 events"}, {"3", "3,000 events"}};
const std::string kDenseSong = "3";

enum class Renderer { Software, OpenGl };

const char* Name(Renderer renderer)
{
    return renderer == Renderer::Software ? "software" : "opengl";
}

// The test switch VEMO_BENCH_SLOWER_TIMELINE=<factor>: each timed piece of the timeline's own work (zoom
// steps, frames, playhead moves) spins after it until it took `factor` times its time, the references (R1,
// R2) and the switches as they are: a regression a short run must fail on.
std::function<void()> TimelineWork(std::function<void()> work)
{
    static const double factor = qEnvironmentVariable("VEMO_BENCH_SLOWER_TIMELINE").toDouble();
    if (factor <= 1.0)
        return work;
    return [work = std::move(work)] {
        using Clock = std::chrono::steady_clock;
        const auto started = Clock::now();
        work();
        const auto until = started + (Clock::now() - started) * factor;
        while (Clock::now() < until) {
        }
    };
}

// The current song's items: a line per bar and beat before the song's end and the end line, an item
// per event of the published log, and the key, tempo and meter labels.
std::size_t SongItems(vemo::AudioInterface& engine, const vemo::qt::BarsBeatsEventSequence& grid)
{
    const UInt32 length = engine.GetSongLength(engine.GetCurrentSongNumber());
    std::size_t items = 1;
    for (std::size_t position = 0; position < grid.BarCount(); ++position) {
        const vemo::qt::BarRecord bar = grid.BarAt(position);
        for (std::size_t i = 0; i < bar.BeatCount(); ++i)
            items += static_cast<UInt32>(bar.BeatTick(bar.BeatLabel(i))) < length;
    }
    const CL::SongLog& log = *engine.GetSongLog();
    items += log.GetFermatas().size() + log.GetVamps().size() + log.GetCuts().size() + log.GetRepeats().size()
             + log.GetTranspositions().size() + log.GetClicks().size() + log.GetTempoScales().size()
             + log.GetSfxs().size() + log.GetSfxAmbients().size() + log.GetOscs().size() + log.GetMarkers().size()
             + log.GetDisplayCaesurasRef().size();
    const TL::Timeline timeline = engine.GetTimeline();
    return items + timeline.GetKeys().size() + timeline.GetTempos().size() + timeline.GetMeters().size();
}

struct SwitchStats {
    std::size_t items = 0;
    // After the switch in: the entries that have an item, and the ruler lines that have one.
    std::size_t drawnEvents = 0;
    std::size_t drawnLines = 0;
    Stats in;
    Stats frame;
    Stats refresh;
    Stats out;
    Stats r1;
    // The zoom steps and R2, each beside its CPU time on this thread.
    bench::WallAndCpu zoomBelow;
    bench::WallAndCpu zoomAcross;
    bench::WallAndCpu zoomWheelFar;
    bench::WallAndCpu zoomFrameOut;
    bench::WallAndCpu zoomFrameIn;
    Stats frameAfterZoomOut;
    bench::WallAndCpu r2;
};

// R1: `items` plain Rectangles made from one component on the ruler's item, then deleted.
double CreateAndDelete(Rig& rig, QQmlComponent& rectangle, std::size_t items)
{
    QQuickItem* parent = rig.document->property("barsRegion").value<QQuickItem*>();
    return Micros([&] {
        std::vector<QQuickItem*> plain;
        for (std::size_t i = 0; i < items; ++i) {
            auto* item = qobject_cast<QQuickItem*>(rectangle.create());
            item->setParentItem(parent);
            plain.push_back(item);
        }
        for (QQuickItem* item : plain)
            item->deleteLater();
        bench::DeliverDeferredDeletes();
    });
}

// The timeline's share of an added marker: ClearItems; Refresh and the deletion of the old items;
// the editor's and the engine's share untimed.
double RefreshAddedMarker(Rig& rig)
{
    const CL::Marker marker(360 * kBar + 240, "Added", "MRK9999");
    CL::Editor& editor = *rig.showManager->GetEditorForEdit();
    double micros = Micros([&] { rig.timeline->ClearItems(); });
    const cmn::VemoEvent* added = editor.AddEvent(marker);
    rig.engine->LoadNewChangeLog();
    micros += Micros([&] {
        rig.timeline->Refresh();
        bench::DeliverDeferredDeletes();
    });
    rig.timeline->ClearItems();
    editor.DeleteEvent(*added);
    rig.engine->LoadNewChangeLog();
    rig.timeline->Refresh();
    bench::DeliverDeferredDeletes();
    return micros;
}

// The frame after one frame of the zoom buttons' animation far out: from a frame drawn at 0.17, the
// step to 0.15 and its catch-up (untimed), then the frame (timed).
Stats FrameAfterZoomOut(const bench::RunMode& mode, Rig& rig)
{
    return bench::Measure(
        mode,
        [&] {
            rig.Zoom(0.17);
            rig.window.grabWindow();
            rig.Zoom(0.15);
        },
        TimelineWork([&] { rig.window.grabWindow(); }));
}

SwitchStats TimeSong(const bench::RunMode& mode, Rig& rig, const std::string& song, QQmlComponent& rectangle)
{
    SwitchStats stats;
    rig.Switch(song);
    stats.items = SongItems(*rig.engine, *rig.editModel->barsBeats);
    for (const auto& entry : rig.timeline->Entries())
        stats.drawnEvents += entry.drawnBy != nullptr;
    for (std::size_t line = 0; line < rig.timeline->Ruler().Lines().size(); ++line)
        stats.drawnLines += rig.timeline->Ruler().Drawn(line) != nullptr;
    rig.Switch(kShortSong);
    rig.window.grabWindow();
    std::vector<double> in, frame, refresh, out, r1;
    const int warmUp = mode.WarmUp(bench::kWarmUp);
    for (int run = 0; run < warmUp + mode.Rounds(bench::kRuns); ++run) {
        const bool referenceFirst = run % 2 == 0;
        const double referenceBefore = referenceFirst ? CreateAndDelete(rig, rectangle, stats.items) : 0.0;
        const double switchIn = rig.Switch(song);
        const double firstFrame = Micros(TimelineWork([&] { rig.window.grabWindow(); }));
        const double edit = RefreshAddedMarker(rig);
        const double switchOut = rig.Switch(kShortSong);
        rig.window.grabWindow();
        const double referenceAfter = referenceFirst ? 0.0 : CreateAndDelete(rig, rectangle, stats.items);
        if (run < warmUp)
            continue;
        in.push_back(switchIn);
        frame.push_back(firstFrame);
        refresh.push_back(edit);
        out.push_back(switchOut);
        r1.push_back(referenceBefore + referenceAfter);
    }
    stats.in = bench::Summarize(in, 90);
    stats.frame = bench::Summarize(frame, 90);
    stats.refresh = bench::Summarize(refresh, 90);
    stats.out = bench::Summarize(out, 90);
    stats.r1 = bench::Summarize(r1, 90);

    rig.Switch(song);
    rig.window.grabWindow();
    const auto zoom = [&rig](double scale) { return TimelineWork([&rig, scale] { rig.Zoom(scale); }); };
    stats.zoomBelow = bench::MeasureWithCpu(mode, [&] { rig.Zoom(0.8); }, zoom(0.7));
    stats.zoomAcross = bench::MeasureWithCpu(mode, [&] { rig.Zoom(0.95); }, zoom(1.05));
    stats.zoomWheelFar = bench::MeasureWithCpu(mode, [&] { rig.Zoom(0.25); }, zoom(0.25 - kWheelStep));
    stats.zoomFrameOut = bench::MeasureWithCpu(mode, [&] { rig.Zoom(0.17); }, zoom(0.15));
    stats.zoomFrameIn = bench::MeasureWithCpu(mode, [&] { rig.Zoom(0.15); }, zoom(0.17));
    stats.frameAfterZoomOut = FrameAfterZoomOut(mode, rig);
    rig.Zoom(1.0);
    std::vector<QQuickItem*> plain;
    for (std::size_t i = 0; i < stats.items; ++i) {
        auto* item = qobject_cast<QQuickItem*>(rectangle.create());
        item->setParentItem(rig.document->property("barsRegion").value<QQuickItem*>());
        plain.push_back(item);
    }
    double x = 0.0;
    stats.r2 = bench::MeasureWithCpu(mode, [] {}, [&] {
        x += 1.0;
        for (QQuickItem* item : plain)
            item->setProperty("x", x);
    });
    qDeleteAll(plain);
    return stats;
}

void PrintSong(const char* title, const SwitchStats& stats)
{
    std::printf("%s: %zu items (bars, beats, end line, events, key/tempo/meter labels), %zu event items and %zu "
                "ruler items drawn after the switch\n",
                title, stats.items, stats.drawnEvents, stats.drawnLines);
    bench::Print("  switch in from the short song (deletion)", stats.in);
    bench::Print("  first frame after it", stats.frame);
    bench::Print("  edit refresh of one marker", stats.refresh);
    bench::Print("  switch out to the short song (deletion)", stats.out);
    bench::Print("  R1: create and delete plain Rectangles", stats.r1);
    bench::Print("  zoom step below 1.0 (0.8 -> 0.7), catch-up", stats.zoomBelow.wall);
    bench::Print("  zoom step across 1.0 (0.95 -> 1.05)", stats.zoomAcross.wall);
    bench::Print("  zoom step, wheel far out (0.25 -> 0.167)", stats.zoomWheelFar.wall);
    bench::Print("  zoom step, animation frame (0.17 -> 0.15)", stats.zoomFrameOut.wall);
    bench::Print("  zoom step, animation frame (0.15 -> 0.17)", stats.zoomFrameIn.wall);
    bench::Print("  frame after a zoom step to 0.15", stats.frameAfterZoomOut);
    bench::Print("  R2: one property write on each", stats.r2.wall);
}

// A short run's rounds of the timings of a few microseconds (against R2) or of one frame or playhead
// move, after its warm-ups, and of the switch loop around the first frame. One round on a busy machine
// moves them past any factor (at a load of 33-40, zoom steps took up to 140 times their goal, the playhead
// up to 640 times): a short run judges them on the fastest of its rounds, on both sides of a ratio, which
// a load can only lengthen by the rounds in which the thread waited for a core throughout.
constexpr int kShortRounds = 15;
constexpr int kShortWarmUp = 2;
// How far past their goals those fastest rounds may be before a short run fails. Unchanged, at a load of
// 17-22 on 8 cores and on two cores each busy with a spinning loop, they reached at most 2.1 times (the
// far-out zoom steps of the 3,000-event song, on CPU time); ten times slower (VEMO_BENCH_SLOWER_TIMELINE=10),
// the first frame and those steps go far past it.
constexpr double kFewRoundsTiming = 4.0;

// The figure a goal judges of `stats`: the median in a full run, the fastest round in a short run.
double Judged(const bench::RunMode& mode, const bench::Stats& stats)
{
    return mode.Short() ? stats.least : stats.median;
}

// The figure a goal judges of a step on the GUI thread and its CPU time there: the median wall time in a
// full run; in a short run the least CPU time, which a step longer than the scheduler's slice keeps while
// the thread waits for a core in every round (the far-out steps of the 3,000-event song, 8 ms, took 3.5
// times their goal in wall time on two busy cores, fastest of 15 rounds).
double Judged(const bench::RunMode& mode, const bench::WallAndCpu& figures)
{
    return mode.Short() ? figures.cpu.least : figures.wall.median;
}

// Prints one goal's line, its label padded to `width`, the figure and "(goal <= limit<unit>): met" or
// "missed", and judges it in `goals` as `scope`: the label, failing a short run past `gross` times.
void PrintGoal(bench::Goals& goals, const std::string& scope, const std::string& label, int width, double figure,
               double limit, const char* unit = "", double gross = bench::kGrossFactor)
{
    const bool met = goals.AtMost(scope + ": " + label, figure, limit, true, gross);
    std::printf("%-*s %6.2f%s (goal <= %g%s): %s\n", width, label.c_str(), figure, unit, limit, unit,
                met ? "met" : "missed");
}

void PrintGoals(const bench::RunMode& mode, const char* title, const SwitchStats& stats, bool frameGoal,
                bench::Goals& goals)
{
    const auto at = [&mode](const bench::Stats& figures) { return Judged(mode, figures); };
    const auto step = [&mode](const bench::WallAndCpu& figures) { return Judged(mode, figures); };
    const double r2 = step(stats.r2);
    const auto goal = [&](const char* label, double figure, double limit, const char* unit = "",
                          double gross = bench::kGrossFactor) {
        std::printf("    ");
        PrintGoal(goals, title, label, 26, figure, limit, unit, gross);
    };
    std::printf("  %s\n", title);
    goal("switch in / R1", at(stats.in) / at(stats.r1), 1.5);
    goal("first frame after it", at(stats.frame) / 1000.0, 16, " ms", kFewRoundsTiming);
    goal("edit refresh / switch in", at(stats.refresh) / at(stats.in), 0.5);
    goal("zoom below 1.0 / R2", step(stats.zoomBelow) / r2, 10, "", kFewRoundsTiming);
    goal("zoom across 1.0 / R2", step(stats.zoomAcross) / r2, 10, "", kFewRoundsTiming);
    goal("zoom wheel far out / R2", step(stats.zoomWheelFar) / r2, 10, "", kFewRoundsTiming);
    std::printf("      on this thread's CPU     %6.2f (the step %.2f ms of CPU in %.2f ms, R2 %.2f in %.2f)\n",
                at(stats.zoomWheelFar.cpu) / at(stats.r2.cpu), at(stats.zoomWheelFar.cpu) / 1000.0,
                at(stats.zoomWheelFar.wall) / 1000.0, at(stats.r2.cpu) / 1000.0, at(stats.r2.wall) / 1000.0);
    goal("zoom 0.17 -> 0.15 / R2", step(stats.zoomFrameOut) / r2, 10, "", kFewRoundsTiming);
    goal("zoom 0.15 -> 0.17 / R2", step(stats.zoomFrameIn) / r2, 10, "", kFewRoundsTiming);
    const double zoomedFrame = at(stats.frameAfterZoomOut) / at(stats.frame);
    if (frameGoal)
        goal("frame after zoom to 0.15 / first frame", zoomedFrame, 2, "", kFewRoundsTiming);
    else
        std::printf("    frame after zoom to 0.15 / first frame %6.2f\n", zoomedFrame);
}

// What a process of this program printed on standard output for `arguments`, with its standard error
// passed on; none when it failed.
std::optional<QByteArray> RunChild(const bench::RunMode& mode, QStringList arguments)
{
    if (mode.Short())
        arguments.prepend("--short");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(900000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_timeline %s failed\n", qPrintable(arguments.join(' ')));
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// The numbers after `key` and a blank on the line of `output` that begins with them ("frames 3 ...").
std::vector<double> Figures(const QByteArray& output, const std::string& key)
{
    const QByteArray start = QByteArray::fromStdString(key + " ");
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith(start))
            continue;
        std::vector<double> figures;
        for (const QByteArray& field : line.mid(start.size()).split(' '))
            figures.push_back(field.toDouble());
        return figures;
    }
    return {};
}

// The rest of the "graphics" line of `output`: what drew the window.
std::string Graphics(const QByteArray& output)
{
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("graphics "))
            return line.mid(9).toStdString();
    }
    return "unknown";
}

// VmRSS in kB of a fresh process of this program after the first frame of `song`; 0 when it failed.
long ResidentInFreshProcess(const bench::RunMode& mode, const std::string& song)
{
    const std::optional<QByteArray> output = RunChild(mode, {"--rss", QString::fromStdString(song)});
    const std::vector<double> kilobytes = output ? Figures(*output, "rss") : std::vector<double>();
    return kilobytes.size() == 1 ? static_cast<long>(kilobytes[0]) : 0;
}

// The median of ResidentInFreshProcess over three processes (one in a short run).
long MedianResident(const bench::RunMode& mode, const std::string& song)
{
    std::vector<long> kilobytes;
    for (int process = 0; process < mode.Rounds(3); ++process)
        kilobytes.push_back(ResidentInFreshProcess(mode, song));
    std::sort(kilobytes.begin(), kilobytes.end());
    return kilobytes[kilobytes.size() / 2];
}

// The OpenGL process's frames: on each long song, the first frame after the switch in from the short
// song (the switch untimed), and the frame after a zoom step to 0.15. Prints, per song, "frames <song>
// <first frame median> <p90> <least> <frame after the zoom step median> <p90> <least>" in microseconds, then
// "graphics <what drew>".
int FramesRound(const bench::RunMode& mode, Rig& rig)
{
    for (const auto& [song, title] : kLongSongs) {
        const Stats first = bench::Measure(
            mode,
            [&] {
                rig.Switch(kShortSong);
                rig.window.grabWindow();
                rig.Switch(song);
            },
            TimelineWork([&] { rig.window.grabWindow(); }));
        const Stats zoomed = FrameAfterZoomOut(mode, rig);
        std::printf("frames %s %.1f %.1f %.1f %.1f %.1f %.1f\n", song.c_str(), first.median, first.p90, first.least,
                    zoomed.median, zoomed.p90, zoomed.least);
    }
    std::printf("graphics %s\n", rig.Graphics().c_str());
    if (rig.window.rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        std::fprintf(stderr, "The window drew with %s, not OpenGL\n", rig.Graphics().c_str());
        return 1;
    }
    return 0;
}

// What the OpenGL process printed: what drew, and per long song the first frame after the switch and
// the frame after a zoom step to 0.15.
struct OpenGlFrames {
    std::string graphics;
    std::vector<std::pair<Stats, Stats>> songs;
};

std::optional<OpenGlFrames> OpenGlFramesInFreshProcess(const bench::RunMode& mode)
{
    const std::optional<QByteArray> output = RunChild(mode, {"--frames"});
    if (!output)
        return std::nullopt;
    OpenGlFrames frames{Graphics(*output), {}};
    for (const auto& [song, title] : kLongSongs) {
        const std::vector<double> figures = Figures(*output, "frames " + song);
        if (figures.size() != 6)
            return std::nullopt;
        frames.songs.push_back({{figures[0], figures[1], figures[2]}, {figures[3], figures[4], figures[5]}});
    }
    return frames;
}

// The memory round of one song and renderer in a fresh process: what drew, and VmRSS in kB after the
// first and the last scroll and after the first and the last counted zoom cycles.
struct Memory {
    std::string graphics;
    std::vector<double> kilobytes;
};

std::optional<Memory> MemoryInFreshProcess(const bench::RunMode& mode, const std::string& song, Renderer renderer)
{
    const std::optional<QByteArray> output =
        RunChild(mode, {"--memory", QString::fromStdString(song), Name(renderer)});
    if (!output)
        return std::nullopt;
    Memory memory{Graphics(*output), Figures(*output, "memory")};
    if (memory.kilobytes.size() != 4)
        return std::nullopt;
    return memory;
}

void PrintMemory(const char* title, const Memory& memory, const bench::timeline::MemoryCounts& counts)
{
    const std::vector<double>& kilobytes = memory.kilobytes;
    std::printf("  %s, %s: after %d scroll %.1f MB, %d scrolls %.1f MB; after %d zoom cycles %.1f MB, %d %.1f MB\n",
                title, memory.graphics.c_str(), counts.fewScrolls, kilobytes[0] / 1024, counts.manyScrolls,
                kilobytes[1] / 1024, counts.fewCycles, kilobytes[2] / 1024, counts.manyCycles, kilobytes[3] / 1024);
}

void PrintMemoryGoals(const char* title, const Memory& memory, const bench::timeline::MemoryCounts& counts,
                      bench::Goals& goals)
{
    const std::vector<double>& kilobytes = memory.kilobytes;
    const std::string scope = std::string("memory, ") + title + ", " + memory.graphics;
    std::printf("  %s\n", scope.c_str());
    std::printf("    ");
    PrintGoal(goals, scope, "after " + std::to_string(counts.manyScrolls) + " / " + std::to_string(counts.fewScrolls)
                                + " scrolls", 28, kilobytes[1] / kilobytes[0], 1.1);
    std::printf("    ");
    PrintGoal(goals, scope, "after " + std::to_string(counts.manyCycles) + " / " + std::to_string(counts.fewCycles)
                                + " zoom cycles", 28, kilobytes[3] / kilobytes[2], 1.1);
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    const bench::RunMode micro = mode.WithShortRounds(kShortRounds, kShortWarmUp);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool rss = arguments.size() == 2 && arguments[0] == "--rss";
    const bool frames = arguments.size() == 1 && arguments[0] == "--frames";
    const bool memory = arguments.size() == 3 && arguments[0] == "--memory";
    if (!arguments.empty() && !rss && !frames && !memory) {
        std::fprintf(stderr, "Usage: bench_timeline [--short] [--rss <song> | --frames | --memory <song> "
                             "software|opengl]\n");
        return 2;
    }
    const bool openGl = frames || (memory && arguments[2] == Name(Renderer::OpenGl));
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (openGl && !display) {
        std::fprintf(stderr, "The OpenGL rounds need an X display: run under xvfb-run -a -s \"-screen 0 "
                             "1920x1080x24\"\n");
        return 1;
    }
    QTemporaryDir root;
    if (openGl)
        bench::UseDisplayOpenGl(root);
    else
        bench::UseOffscreenSoftware(root);
    if (frames)
        qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    Q_INIT_RESOURCE(vemo_images);
    Rig rig(root);
    if (!rig.timeline)
        return 1;

    if (rss) {
        rig.Switch(kShortSong);
        rig.Switch(arguments[1]);
        rig.window.grabWindow();
        std::printf("rss %ld\n", bench::timeline::ResidentKilobytes());
        return 0;
    }
    if (frames)
        return FramesRound(micro, rig);
    if (memory)
        return bench::timeline::MemoryRound(mode, rig, arguments[1]);

    const double firstLoad = rig.Switch(kShortSong);
    rig.window.grabWindow();

    QQmlComponent rectangle(&rig.qml);
    rectangle.setData("import QtQuick\nRectangle { width: 1; height: 10 }", QUrl());
    const SwitchStats normal = TimeSong(micro, rig, "1", rectangle);
    const SwitchStats dense = TimeSong(micro, rig, kDenseSong, rectangle);

    rig.Switch("1");
    rig.window.grabWindow();
    const Stats playheadInView = bench::Measure(micro, [&] { rig.timeline->SetPlayheadTick(0); },
                                                TimelineWork([&] { rig.timeline->SetPlayheadTick(480); }));
    const Stats playheadScrolls = bench::Measure(micro, [&] { rig.timeline->SetPlayheadTick(0); },
                                                 TimelineWork([&] { rig.timeline->SetPlayheadTick(200 * kBar); }));
    const Stats scrollCatchUp = bench::Measure(
        micro,
        [&] {
            rig.timeline->SetPlayheadTick(0);
            rig.CatchUp();
        },
        [&] {
            rig.timeline->SetPlayheadTick(200 * kBar);
            rig.CatchUp();
        });
    const long normalResident = MedianResident(mode, "1");
    const long denseResident = MedianResident(mode, kDenseSong);
    bool complete = normalResident > 0 && denseResident > 0;

    std::optional<OpenGlFrames> openGlFrames;
    if (display) {
        openGlFrames = OpenGlFramesInFreshProcess(mode);
        complete = complete && openGlFrames;
    }
    std::vector<std::pair<const char*, Memory>> memories;
    for (const auto& [song, title] : kLongSongs) {
        for (const Renderer renderer : {Renderer::Software, Renderer::OpenGl}) {
            if (renderer == Renderer::OpenGl && !display)
                continue;
            std::optional<Memory> rehearsed = MemoryInFreshProcess(mode, song, renderer);
            complete = complete && rehearsed;
            if (rehearsed)
                memories.emplace_back(title, std::move(*rehearsed));
        }
    }

    std::printf("%-44s once   %10.1f us\n\n", "first LoadSong after start (short song)", firstLoad);
    PrintSong("400 bars, 300 events", normal);
    PrintSong("400 bars, 3,000 events", dense);
    bench::Print("playhead in view (300 events)", playheadInView);
    bench::Print("playhead that scrolls", playheadScrolls);
    bench::Print("  and the catch-up before the frame", scrollCatchUp);
    std::printf("resident after the first frame, median of %d fresh processes: %.1f MB (300 events), "
                "%.1f MB (3,000 events)\n",
                mode.Rounds(3), normalResident / 1024.0, denseResident / 1024.0);
    if (openGlFrames) {
        std::printf("\nFrames drawn with %s, in a process of its own:\n", openGlFrames->graphics.c_str());
        for (std::size_t song = 0; song < kLongSongs.size(); ++song) {
            std::printf("400 bars, %s\n", kLongSongs[song].second);
            bench::Print("  first frame after the switch", openGlFrames->songs[song].first);
            bench::Print("  frame after a zoom step to 0.15", openGlFrames->songs[song].second);
        }
    } else if (!display) {
        std::printf("\nOpenGL rounds left out: no X display (run under xvfb-run -a -s \"-screen 0 1920x1080x24\")\n");
    }
    const bench::timeline::MemoryCounts counts = bench::timeline::Counts(mode);
    std::printf("\nResident memory, a fresh process per song and renderer, the window scrolled end to end at 1.0, "
                "then zoomed 1.0 -> 0.15 -> 1.0 by the zoom buttons:\n");
    for (const auto& [title, rehearsed] : memories)
        PrintMemory(title, rehearsed, counts);

    if (mode.Short())
        std::printf("\nGoals (the fastest of %d rounds; the memory's of one):\n", kShortRounds);
    else
        std::printf("\nGoals (medians):\n");
    bench::Goals goals;
    PrintGoals(mode, "300 events", normal, false, goals);
    PrintGoals(mode, "3,000 events", dense, true, goals);
    if (openGlFrames) {
        for (std::size_t song = 0; song < kLongSongs.size(); ++song) {
            const auto& [first, zoomed] = openGlFrames->songs[song];
            const std::string scope = std::string("OpenGL, ") + kLongSongs[song].second;
            const std::string label = "frame after zoom to 0.15 / first frame";
            if (kLongSongs[song].first == kDenseSong) {
                std::printf("  %s: ", scope.c_str());
                PrintGoal(goals, scope, label, 0, Judged(mode, zoomed) / Judged(mode, first), 2, "", kFewRoundsTiming);
            } else {
                std::printf("  %s: %s %6.2f\n", scope.c_str(), label.c_str(),
                            Judged(mode, zoomed) / Judged(mode, first));
            }
        }
    }
    std::printf("  ");
    PrintGoal(goals, "300 events", "playhead in view", 26, Judged(mode, playheadInView), 50, " us", kFewRoundsTiming);
    std::printf("  ");
    PrintGoal(goals, "300 events", "playhead that scrolls", 26, Judged(mode, playheadScrolls), 50, " us",
              kFewRoundsTiming);
    std::printf("  ");
    PrintGoal(goals, "first frame", "resident 3,000 / 300", 26,
              normalResident > 0 ? static_cast<double>(denseResident) / normalResident : 0.0, 1.2);
    for (const auto& [title, rehearsed] : memories)
        PrintMemoryGoals(title, rehearsed, counts, goals);
    if (!complete)
        return 1;
    return goals.Finish(mode);
}
