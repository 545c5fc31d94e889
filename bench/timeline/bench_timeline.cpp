// Times the timeline over the song of bench/edit_road: bench::WriteShow's 400 bars (bars 1-100 and
// 201-400 in 4/4, bars 101-200 in 3/4: 1,500 beats, 720,000 ticks) with 300 events in all, 25 of each
// kind spread over the song (bench::FillEveryKind), and its three key, tempo and meter changes; and a
// second song like it with every kind at other places. Offscreen with the software renderer, on the
// simulated engine's manual clock. Every timing counts the deletion of what its work replaces (the
// deferred deletes are delivered inside the timed code):
// - full rebuild: LoadSong of the other song, so that every item changes, then the deletion of the
//   items it retired;
// - first frame after a rebuild: the frame drawn right after LoadSong's items exist (grabWindow);
// - edit refresh: the timeline's share of adding one marker as the edit controller does it: ClearItems,
//   (untimed: the editor's AddEvent and the engine's LoadNewChangeLog), then Refresh and the deletion
//   of what it retired; the marker is taken out again untimed. Rebuilds and refreshes alternate, each
//   run starting with the other, so their order does not decide the ratio;
// - zoom steps (the document's viewScale, as the zoom buttons and the wheel write it) below and across
//   1.0, and playhead moves in view and one that scrolls 200 bars, the latter also with the ruler's
//   catch-up that the window runs before its next frame.
// References in the same run count the song's items, whatever the timeline makes of them: one per bar,
// beat and end line, one per event, one per key, tempo and meter label. R1 creates that many plain
// Rectangles from one component on the ruler's item and deletes them (deferred, delivered inside the
// timed code, as the rebuild's); R2 writes one property on each. Prints median and 90th percentile
// after warm-up, and the goal ratios.

#include "main_window/edit_model.h"
#include "main_window/permissions.h"
#include "main_window/show_manager.h"
#include "timeline/bars_beats_event_sequence.h"
#include "timeline/timeline_controller.h"

#include "bench_support.h"

#include <vemo_core/editor.h>
#include <vemo_core/events.h>
#include <vemo_core/song_log.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(com_quorvane_vemo_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_quorvane_musical_uiPlugin)

namespace {

using bench::kBar;
using bench::Stats;
constexpr int kBars = 400;
constexpr int kEachKind = 25;

void FillSong(CL::SongDocument& events)
{
    bench::FillEveryKind(events, kBars, kEachKind);
}

// The same events with the kinds turned by half: every kind at other places.
void FillSecondSong(CL::SongDocument& events)
{
    bench::FillEveryKind(events, kBars, kEachKind, 6);
}

// The song's items: a line per bar and beat before the song's end and the end line, an item per
// event of the published log, and the key, tempo and meter labels.
std::size_t SongItems(vemo::AudioInterface& engine, const vemo::qt::BarsBeatsEventSequence& grid)
{
    const UInt32 length = engine.GetSongLength("1");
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

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    bench::UseOffscreenSoftware(root);
    QGuiApplication app(argc, argv);
    Q_INIT_RESOURCE(vemo_images);

    auto engine = bench::MakeEngine(bench::WriteShow(root, kBars, FillSong, FillSecondSong));
    auto showManager = std::make_shared<vemo::ShowManager>(engine);
    auto editModel = std::make_shared<vemo::qt::EditModel>(showManager, true);

    QQmlEngine qml;
    qml.addImportPath("qrc:/qt/qml");
    QQuickWindow window;
    window.resize(1366, 270);
    QQmlComponent component(&qml, QUrl("qrc:/qt/qml/com/quorvane/musical_ui/qml/TimeLine.qml"));
    std::unique_ptr<QQuickItem> document(qobject_cast<QQuickItem*>(component.create()));
    if (!document) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    document->setParentItem(window.contentItem());
    document->setSize({1366, 270});
    window.show();

    Permissions permissions{true, false};
    vemo::qt::TimelineController timeline(&qml, document.get(), engine, showManager, editModel, true, permissions, true,
                                          true);
    QElapsedTimer firstTimer;
    firstTimer.start();
    timeline.LoadSong("1");
    const double firstLoad = firstTimer.nsecsElapsed() / 1000.0;
    bench::DeliverDeferredDeletes();
    const std::size_t items = SongItems(*engine, *editModel->barsBeats);
    std::printf("Song: %d bars, %u ticks, %zu items (bars, beats, end line, events, key/tempo/meter labels)\n\n",
                kBars, engine->GetSongLength("1"), items);

    // Rebuild: LoadSong of the other song (the engine loads it first, untimed) and the deletion of the
    // old items. Refresh: the timeline's share of an added marker (ClearItems; Refresh and the deletion
    // of the old items), the editor's and the engine's share untimed.
    std::string song = "1";
    const auto switchSong = [&] {
        song = song == "1" ? "2" : "1";
        engine->LoadSong(song);
        engine->Probe().Drain();
    };
    const auto rebuild = [&] {
        switchSong();
        return Micros([&] {
            timeline.LoadSong(song);
            bench::DeliverDeferredDeletes();
        });
    };
    const CL::Marker marker(360 * kBar + 240, "Added", "MRK9999");
    const auto refresh = [&] {
        CL::Editor& editor = *showManager->GetEditorForEdit();
        double micros = Micros([&] { timeline.ClearItems(); });
        const cmn::VemoEvent* added = editor.AddEvent(marker);
        engine->LoadNewChangeLog();
        micros += Micros([&] {
            timeline.Refresh();
            bench::DeliverDeferredDeletes();
        });
        timeline.ClearItems();
        editor.DeleteEvent(*added);
        engine->LoadNewChangeLog();
        timeline.Refresh();
        bench::DeliverDeferredDeletes();
        return micros;
    };
    std::vector<double> rebuilds;
    std::vector<double> refreshes;
    for (int run = 0; run < bench::kWarmUp + bench::kRuns; ++run) {
        const bool rebuildFirst = run % 2 == 0;
        const double first = rebuildFirst ? rebuild() : refresh();
        const double second = rebuildFirst ? refresh() : rebuild();
        if (run < bench::kWarmUp)
            continue;
        rebuilds.push_back(rebuildFirst ? first : second);
        refreshes.push_back(rebuildFirst ? second : first);
    }
    const Stats load = bench::Summarize(rebuilds, 90);
    const Stats edit = bench::Summarize(refreshes, 90);
    const Stats frame = bench::Measure(
        [&] {
            switchSong();
            timeline.LoadSong(song);
            bench::DeliverDeferredDeletes();
        },
        [&] { window.grabWindow(); });
    const Stats zoomBelow = bench::Measure([&] { document->setProperty("viewScale", 0.8); },
                                           [&] { document->setProperty("viewScale", 0.7); });
    const Stats zoomAcross = bench::Measure([&] { document->setProperty("viewScale", 0.95); },
                                            [&] { document->setProperty("viewScale", 1.05); });
    document->setProperty("viewScale", 1.0);
    const Stats playheadInView =
        bench::Measure([&] { timeline.SetPlayheadTick(0); }, [&] { timeline.SetPlayheadTick(480); });
    const Stats playheadScrolls =
        bench::Measure([&] { timeline.SetPlayheadTick(0); }, [&] { timeline.SetPlayheadTick(200 * kBar); });
    // The same, with the ruler's catch-up that the window runs before its next frame.
    const Stats scrollCatchUp = bench::Measure(
        [&] {
            timeline.SetPlayheadTick(0);
            timeline.Ruler().CatchUp();
        },
        [&] {
            timeline.SetPlayheadTick(200 * kBar);
            timeline.Ruler().CatchUp();
        });

    QQmlComponent rectangle(&qml);
    rectangle.setData("import QtQuick\nRectangle { width: 1; height: 10 }", QUrl());
    QQuickItem* parent = document->property("barsRegion").value<QQuickItem*>();
    std::vector<QQuickItem*> plain;
    const auto none = [] {};
    const Stats r1 = bench::Measure(none, [&] {
        for (std::size_t i = 0; i < items; ++i) {
            auto* item = qobject_cast<QQuickItem*>(rectangle.create());
            item->setParentItem(parent);
            plain.push_back(item);
        }
        for (QQuickItem* item : plain)
            item->deleteLater();
        plain.clear();
        bench::DeliverDeferredDeletes();
    });
    for (std::size_t i = 0; i < items; ++i) {
        auto* item = qobject_cast<QQuickItem*>(rectangle.create());
        item->setParentItem(parent);
        plain.push_back(item);
    }
    double x = 0.0;
    const Stats r2 = bench::Measure(none, [&] {
        x += 1.0;
        for (QQuickItem* item : plain)
            item->setProperty("x", x);
    });
    qDeleteAll(plain);

    bench::Print("full rebuild (LoadSong, deletion)", load);
    std::printf("%-44s once   %10.1f us\n", "  the first after start", firstLoad);
    bench::Print("first frame after a rebuild", frame);
    bench::Print("edit refresh of one marker", edit);
    bench::Print("zoom step below 1.0 (0.8 -> 0.7)", zoomBelow);
    bench::Print("zoom step across 1.0 (0.95 -> 1.05)", zoomAcross);
    bench::Print("playhead in view", playheadInView);
    bench::Print("playhead that scrolls", playheadScrolls);
    bench::Print("  and the ruler's catch-up before the frame", scrollCatchUp);
    bench::Print("R1: create and delete plain Rectangles", r1);
    bench::Print("R2: one property write on each", r2);
    std::printf("\nGoals (medians):\n");
    std::printf("  full rebuild / R1          %6.2f (goal <= 1.5)\n", load.median / r1.median);
    std::printf("  first frame after rebuild  %6.2f ms (goal <= 16)\n", frame.median / 1000.0);
    std::printf("  edit refresh / rebuild     %6.2f (goal <= 0.5)\n", edit.median / load.median);
    std::printf("  zoom below 1.0 / R2        %6.2f (goal <= 10)\n", zoomBelow.median / r2.median);
    std::printf("  zoom across 1.0 / R2       %6.2f (goal <= 10)\n", zoomAcross.median / r2.median);
    std::printf("  playhead in view           %6.1f us (goal <= 50)\n", playheadInView.median);
    std::printf("  playhead that scrolls      %6.1f us (goal <= 50)\n", playheadScrolls.median);
    return 0;
}
