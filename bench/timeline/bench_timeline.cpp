// Times the timeline over the song of bench/edit_road: bench::WriteShow's 400 bars (bars 1-100 and
// 201-400 in 4/4, bars 101-200 in 3/4: 1,500 beats, 720,000 ticks) with its three key, tempo and meter
// changes, once with 300 events (song "1": 25 of each kind spread over the song, bench::FillEveryKind)
// and once with 3,000 (song "3": 250 of each kind); song "2" is a short song of another shape
// (bench::ShortSong: 48 bars of 6/8, one event of each kind). Offscreen with the software renderer, on
// the simulated engine's manual clock. Every timing counts the deletion of what its work replaces (the
// deferred deletes are delivered inside the timed code). For each long song, in one loop:
// - switch in: LoadSong of the long song while the short one is shown (the engine loads it first,
//   untimed), then the deletion of the short song's items;
// - first frame after it: the frame drawn right after the switch in (grabWindow);
// - edit refresh: the timeline's share of adding one marker as the edit controller does it:
//   ClearItems, (untimed: the editor's AddEvent and the engine's LoadNewChangeLog), then Refresh and
//   the deletion of what it retired; the marker is taken out again untimed;
// - switch out: LoadSong of the short song and the deletion of the long song's items, then a frame
//   (untimed);
// - R1 in the same loop, before the switch in on even runs and after the switch out on odd ones.
// Then zoom steps on each long song (the document's viewScale, as the zoom buttons and the wheel write
// it) below and across 1.0, each with the catch-up that the window runs before its next frame; on the
// 300-event song, playhead moves in view and one that scrolls 200 bars, the latter also with the
// catch-up.
// References count the long song's own items, whatever the timeline makes of them: one per bar, beat
// and end line, one per event, one per key, tempo and meter label. R1 creates that many plain
// Rectangles from one component on the ruler's item and deletes them (deferred, delivered inside the
// timed code, as the switch's); R2 writes one property on each.
// Resident memory: VmRSS after the first frame of each long song, each in a fresh process of this
// program (--rss <song>): the show loaded, the song switched to and drawn once. The median of three
// processes per song, since one process's figure varies by a few MB with when the allocators grow.
// Prints median and 90th percentile after warm-up, and the goal ratios.

#include "main_window/edit_model.h"
#include "main_window/permissions.h"
#include "main_window/show_manager.h"
#include "timeline/bars_beats_event_sequence.h"
#include "timeline/timeline_controller.h"

#include "bench_support.h"

#include <vemo_core/editor.h>
#include <vemo_core/events.h>
#include <vemo_core/song_log.h>

#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(com_quorvane_vemo_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_quorvane_musical_uiPlugin)

namespace {

using bench::kBar;
using bench::Stats;
constexpr int kBars = 400;
const std::string kShortSong = "2";

std::vector<bench::SongSpec> Songs()
{
    return {{"1", kBars, [](CL::SongDocument& events) { bench::FillEveryKind(events, kBars, 25); }},
            bench::ShortSong(kShortSong),
            {"3", kBars, [](CL::SongDocument& events) { bench::FillEveryKind(events, kBars, 250); }}};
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

double Micros(const std::function<void()>& work)
{
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
}

// The resident memory of this process in kB.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return 0;
}

// The timeline document in a shown window over the engine, as the main window holds it.
struct Rig {
    explicit Rig(const QTemporaryDir& root)
        : engine(bench::MakeEngine(bench::WriteShow(root, Songs())))
        , showManager(std::make_shared<vemo::ShowManager>(engine))
        , editModel(std::make_shared<vemo::qt::EditModel>(showManager, true))
    {
        qml.addImportPath("qrc:/qt/qml");
        window.resize(1366, 270);
        QQmlComponent component(&qml, QUrl("qrc:/qt/qml/com/quorvane/musical_ui/qml/TimeLine.qml"));
        document.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!document) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return;
        }
        document->setParentItem(window.contentItem());
        document->setSize({1366, 270});
        window.show();
        timeline = std::make_unique<vemo::qt::TimelineController>(&qml, document.get(), engine, showManager,
                                                                  editModel, true, permissions, true, true);
    }
    ~Rig()
    {
        timeline.reset();
        bench::DeliverDeferredDeletes();
    }

    // The engine loads the song (untimed), then the timeline.
    double Switch(const std::string& song)
    {
        engine->LoadSong(song);
        engine->Probe().Drain();
        return Micros([&] {
            timeline->LoadSong(song);
            bench::DeliverDeferredDeletes();
        });
    }

    // What the window runs before its next frame.
    void CatchUp()
    {
        timeline->Ruler().CatchUp();
        timeline->CatchUp();
    }

    std::shared_ptr<vemo::AudioInterface> engine;
    std::shared_ptr<vemo::ShowManager> showManager;
    std::shared_ptr<vemo::qt::EditModel> editModel;
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> document;
    Permissions permissions{true, false};
    std::unique_ptr<vemo::qt::TimelineController> timeline;
};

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
    Stats zoomBelow;
    Stats zoomAcross;
    Stats r2;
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
        const double firstFrame = Micros([&] { rig.window.grabWindow(); });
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
    const auto zoom = [&](double scale) {
        rig.document->setProperty("viewScale", scale);
        rig.CatchUp();
    };
    stats.zoomBelow = bench::Measure(mode, [&] { zoom(0.8); }, [&] { zoom(0.7); });
    stats.zoomAcross = bench::Measure(mode, [&] { zoom(0.95); }, [&] { zoom(1.05); });
    zoom(1.0);
    std::vector<QQuickItem*> plain;
    for (std::size_t i = 0; i < stats.items; ++i) {
        auto* item = qobject_cast<QQuickItem*>(rectangle.create());
        item->setParentItem(rig.document->property("barsRegion").value<QQuickItem*>());
        plain.push_back(item);
    }
    double x = 0.0;
    stats.r2 = bench::Measure(mode, [] {}, [&] {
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
    bench::Print("  zoom step below 1.0 (0.8 -> 0.7), catch-up", stats.zoomBelow);
    bench::Print("  zoom step across 1.0 (0.95 -> 1.05)", stats.zoomAcross);
    bench::Print("  R2: one property write on each", stats.r2);
}

void PrintGoals(const char* title, const SwitchStats& stats)
{
    std::printf("  %s\n", title);
    std::printf("    switch in / R1             %6.2f (goal <= 1.5)\n", stats.in.median / stats.r1.median);
    std::printf("    first frame after it       %6.2f ms (goal <= 16)\n", stats.frame.median / 1000.0);
    std::printf("    edit refresh / switch in   %6.2f (goal <= 0.5)\n", stats.refresh.median / stats.in.median);
    std::printf("    zoom below 1.0 / R2        %6.2f (goal <= 10)\n", stats.zoomBelow.median / stats.r2.median);
    std::printf("    zoom across 1.0 / R2       %6.2f (goal <= 10)\n", stats.zoomAcross.median / stats.r2.median);
}

// VmRSS in kB of a fresh process of this program after the first frame of `song`; 0 when it failed.
long ResidentInFreshProcess(const std::string& song)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {"--rss", QString::fromStdString(song)});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return 0;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().toLong();
}

// The median of ResidentInFreshProcess over three processes (one in a short run).
long MedianResident(const bench::RunMode& mode, const std::string& song)
{
    std::vector<long> kilobytes;
    for (int process = 0; process < mode.Rounds(3); ++process)
        kilobytes.push_back(ResidentInFreshProcess(song));
    std::sort(kilobytes.begin(), kilobytes.end());
    return kilobytes[kilobytes.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    QTemporaryDir root;
    bench::UseOffscreenSoftware(root);
    QGuiApplication app(argc, argv);
    Q_INIT_RESOURCE(vemo_images);
    Rig rig(root);
    if (!rig.timeline)
        return 1;

    if (argc == 3 && std::strcmp(argv[1], "--rss") == 0) {
        rig.Switch(kShortSong);
        rig.Switch(argv[2]);
        rig.window.grabWindow();
        std::printf("%ld\n", ResidentKilobytes());
        return 0;
    }

    const double firstLoad = rig.Switch(kShortSong);
    rig.window.grabWindow();

    QQmlComponent rectangle(&rig.qml);
    rectangle.setData("import QtQuick\nRectangle { width: 1; height: 10 }", QUrl());
    const SwitchStats normal = TimeSong(mode, rig, "1", rectangle);
    const SwitchStats dense = TimeSong(mode, rig, "3", rectangle);

    rig.Switch("1");
    rig.window.grabWindow();
    const Stats playheadInView =
        bench::Measure(mode, [&] { rig.timeline->SetPlayheadTick(0); }, [&] { rig.timeline->SetPlayheadTick(480); });
    const Stats playheadScrolls = bench::Measure(mode, [&] { rig.timeline->SetPlayheadTick(0); },
                                                 [&] { rig.timeline->SetPlayheadTick(200 * kBar); });
    const Stats scrollCatchUp = bench::Measure(
        mode,
        [&] {
            rig.timeline->SetPlayheadTick(0);
            rig.CatchUp();
        },
        [&] {
            rig.timeline->SetPlayheadTick(200 * kBar);
            rig.CatchUp();
        });
    const long normalResident = MedianResident(mode, "1");
    const long denseResident = MedianResident(mode, "3");

    std::printf("%-44s once   %10.1f us\n\n", "first LoadSong after start (short song)", firstLoad);
    PrintSong("400 bars, 300 events", normal);
    PrintSong("400 bars, 3,000 events", dense);
    bench::Print("playhead in view (300 events)", playheadInView);
    bench::Print("playhead that scrolls", playheadScrolls);
    bench::Print("  and the catch-up before the frame", scrollCatchUp);
    std::printf("resident after the first frame, median of three fresh processes: %.1f MB (300 events), "
                "%.1f MB (3,000 events)\n",
                normalResident / 1024.0, denseResident / 1024.0);
    std::printf("\nGoals (medians):\n");
    PrintGoals("300 events", normal);
    PrintGoals("3,000 events", dense);
    std::printf("  playhead in view           %6.1f us (goal <= 50)\n", playheadInView.median);
    std::printf("  playhead that scrolls      %6.1f us (goal <= 50)\n", playheadScrolls.median);
    std::printf("  resident 3,000 / 300       %6.3f (goal <= 1.2)\n",
                normalResident > 0 ? static_cast<double>(denseResident) / normalResident : 0.0);
    return 0;
}
