/*
 * Drives a TimelineController through TimelineRig fixtures and checks what it publishes to its QML
 * timeline. The tests cover rows of items built per song, the playhead's unit and pixel, view
 * scrolling and its suspension, beat snapping of clicks and drags, selection, label thinning, and
 * reuse of item documents as the view moves. Each slot writes a fixture show and builds a rig on
 * it. It then calls the controller directly or calls QML methods through
 * QMetaObject::invokeMethod, and reads document properties, the controller's entries or the rig's
 * journal. At view scale 1.0 a unit is 25 ticks, and the playhead's unit is qRound((tick − 8) /
 * 25). The anonymous-namespace helpers turn journals, items and rows into strings or counts, so a
 * failed comparison names the row or item at fault.
 */
#include "timeline_rig.h"

#include "repeated_bar_start_engine.h"

#include "lists/event_info_item.h"
#include "lists/marker_info_item.h"
#include "timeline/document_access.h"

#include <vemo_core/editor.h>
#include <vemo_core/events.h>
#include <vemo_core/song_log.h>
#include <vemo_core/notify.h>
#include <vemo_test/qml_engine.h>

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <map>
#include <set>

using namespace timelinetest;
using vemo::qt::TimelineController;
using vemo::testing::kLoadedMachineWaitMs;

namespace {

// Keeps only the journal lines that begin with "Seek(", in their order. rfind with position 0 can
// match only at the start, so a "Seek(" later in a line is not counted.
std::vector<std::string> Seeks(const std::vector<std::string>& lines)
{
    std::vector<std::string> seeks;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(seeks),
                 [](const std::string& line) { return line.rfind("Seek(", 0) == 0; });
    return seeks;
}

// One 6/8 song: beats every 240 ticks.
std::filesystem::path SixEightShow()
{
    vemo::testing::FixtureShow show;
    // Four bars of 6/8 make the song 4 × 1440 = 5760 ticks long, which is the end
    // clickSeeksToTheNearestBeat clamps to.
    show.songs = {{.number = "1", .bars = 4, .meters = {{.bar = 1, .numerator = 6, .denominator = 8}}}};
    return show.Write();
}

// Sends a marker-list selection at `tick` through the shared callback dispatcher. `playing` says
// whether playback is running. The selection lives on this frame, so it exists only for the
// duration of the call.
void PublishMarkerJump(UInt32 tick, bool playing)
{
    notify::MarkerListSelection selection{tick, playing};
    notify::callbackDispatcher.Notify(notify::names::editControllerMarkerListSelected, &selection);
}

// The QML object behind an item, so tests can read its properties and invoke its methods.
QObject* Document(vemo::qt::QmlController& item)
{
    return item.QmlObject();
}

// Every item's event and its document's values, in the order of the controller's vectors.
QStringList Describe(TimelineController& timeline, const CL::SongLog& log)
{
    // Addresses of every event the song log holds now. An item whose event is not among them is
    // tagged stale, which exposes items still pointing at events that a reload replaced.
    std::set<const cmn::VemoEvent*> published;
    const auto collect = [&published](const auto& events) {
        for (const auto& event : events)
            published.insert(&*event);
    };
    collect(log.GetFermatas());
    collect(log.GetVamps());
    collect(log.GetCuts());
    collect(log.GetRepeats());
    collect(log.GetTranspositions());
    collect(log.GetClicks());
    collect(log.GetTempoScales());
    collect(log.GetSfxs());
    collect(log.GetSfxAmbients());
    collect(log.GetOscs());
    collect(log.GetMarkers());
    collect(log.GetDisplayCaesurasRef());
    QStringList described;
    // One line per item, in the order EachItem visits them: the event id with its current or stale
    // tag, then the listed document properties. Two descriptions compare equal only when every
    // item matches in both place and value.
    EachItem(timeline, [&](vemo::qt::VemoEventController& item) {
        QString text;
        if (const cmn::VemoEvent* event = item.Event())
            text += QString::fromStdString(event->EventId()) + (published.contains(event) ? " current" : " stale");
        QObject* document = item.QmlObject();
        for (const char* property : {"x", "width", "basePosition", "baseWidth", "baseColor", "labelText",
                                     "visibleLabel", "glyphPath", "enableOsc", "editable", "selected", "viewScale",
                                     "visible", "z"})
            text += QString(" %1=%2").arg(property, document->property(property).toString());
        described << text;
    });
    return described;
}

// The event documents alive on the rows of `document`, drawn or spare.
std::size_t LiveDocuments(const QQuickItem& document)
{
    // A set, so two names that resolve to the same row object are counted once.
    std::set<QObject*> rows;
    for (const char* name : {"keyMarkersBar", "tempoMarkersBar", "meterMarkersBar", "markersBar", "editsBar",
                             "effectBar", "sfxBar", "ambientSfxBar"})
        rows.insert(vemo::qt::ItemProperty(&document, name));
    std::size_t live = 0;
    for (QObject* row : rows)
        live += static_cast<std::size_t>(row->findChildren<QQuickItem*>(Qt::FindDirectChildrenOnly).size());
    return live;
}

// "" when every drawn item holds its entry's place among the entries as its stack order and no two
// items of a row stand at one z, so that each row stacks its items in one order whatever order they
// joined it in; otherwise the first row that does not.
std::string RowsStackInEntryOrder(TimelineController& timeline)
{
    // For each row, the z values already seen. insert returns false when a second item of the row
    // stands at the same z.
    std::map<QQuickItem*, std::set<double>> levels;
    const auto& entries = timeline.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entries out of reach have no item and are skipped.
        if (entries[i].drawnBy == nullptr)
            continue;
        const auto* drawn = qobject_cast<QQuickItem*>(entries[i].drawnBy->QmlObject());
        auto* row = qobject_cast<QQuickItem*>(entries[i].row);
        // Stops at the first drawn item whose stackOrder differs from its entry's index (e.g.
        // entry 4 drawn with stackOrder 2), or whose z repeats one already seen in its row.
        if (drawn->property("stackOrder").toInt() != static_cast<int>(i) || !levels[row].insert(drawn->z()).second)
            return row->objectName().toStdString();
    }
    return {};
}

// Moves the view so it starts at `unit`, through the timeline's QML setViewStart.
void ScrollTo(TimelineRig& rig, int unit)
{
    QVERIFY(QMetaObject::invokeMethod(rig.timeline.get(), "setViewStart", Q_ARG(int, unit)));
}

} // namespace

// Qt Test slots, each building its own rig. A slot's _data twin feeds it rows through QFETCH.
class TestTimelineController : public QObject {
    Q_OBJECT

private slots:
    // The pattern ".*" matches every warning, so any refresh, drag or deletion that makes Qt warn
    // fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    void songLoadBuildsEveryRow()
    {
        vemo::testing::FixtureShow show;
        // Eight bars of 6/8 with audio to 9 × 1440 ticks. The cut, vamp and transposition become
        // three regions, the caesura, marker and osc one item each.
        show.songs = {{.number = "1",
                       .bars = 8,
                       .meters = {{.bar = 1, .numerator = 6, .denominator = 8}},
                       .audioEndTick = 9 * 1440,
                       .events = {std::make_shared<CL::Cut>(1440, 2880, "CUT1", 0),
                                  std::make_shared<CL::Vamp>(2880, 4320, "VMP1", 2),
                                  std::make_shared<CL::Transpose>(0, 1440, "TRN1", 2),
                                  std::make_shared<CL::Caesura>(4320, "CSR1", 0),
                                  std::make_shared<CL::Marker>(1440, "Verse", "MRK1"),
                                  std::make_shared<CL::Osc>(2880, "OSC1", CL::OscProperties("/go", "NET1"))}}};
        show.networks = {{.id = "NET1", .name = "Desk"}};
        TimelineRig rig(show.Write(), false);
        QCOMPARE(rig.Document("viewScale").toDouble(), 1.0);
        // The base width is the audio end in units plus 200: 12960 / 25 = 518.4, plus 200, which
        // rounds to 718.
        QCOMPARE(rig.Document("baseWidth").toInt(), qRound(9 * 1440 / 25.0 + 200));
        QCOMPARE(rig.controller->RegionItems().size(), std::size_t(3));
        QCOMPARE(rig.controller->CaesuraItems().size(), std::size_t(1));
        QCOMPARE(rig.controller->MarkerItems().size(), std::size_t(1));
        QCOMPARE(rig.controller->GlyphItems().size(), std::size_t(1));
        QCOMPARE(rig.controller->TempoItems().size(), std::size_t(1));
        QCOMPARE(rig.controller->MeterItems().size(), std::size_t(1));
        QCOMPARE(rig.controller->KeyItems().size(), std::size_t(1));
        // The fixture has no tempo event, yet the tempo item shows 120.00. Every label here begins
        // with a space.
        QCOMPARE(Document(*rig.controller->TempoItems()[0])->property("labelText").toString(), QString(" 120.00"));
        QCOMPARE(Document(*rig.controller->MeterItems()[0])->property("labelText").toString(), QString(" 6/8"));
        QCOMPARE(Document(*rig.controller->MarkerItems()[0])->property("labelText").toString(), QString(" Verse"));
        QCOMPARE(Document(*rig.controller->GlyphItems()[0])->property("glyphPath").toUrl(),
                 QUrl("qrc:/images/lan.svg"));
        QCOMPARE(Document(*rig.controller->RegionItems()[0])->property("baseColor").value<QColor>(),
                 QColor("#00BFFF"));
        // Editing is not permitted at the first load, so regions are drawn read-only.
        QVERIFY(!Document(*rig.controller->RegionItems()[0])->property("editable").toBool());
        QVERIFY(rig.controller->Ruler().Lines().size() > 8);

        rig.timeline->setProperty("viewScale", 2.0);
        rig.controller->permissions.edit = true;
        // Granting edit permission does not change items already drawn; only the reload below
        // applies it.
        QVERIFY(!Document(*rig.controller->MarkerItems()[0])->property("editable").toBool());
        rig.controller->LoadSong("1");
        // LoadSong puts a zoom of 2.0 back to 1.0.
        QCOMPARE(rig.Document("viewScale").toDouble(), 1.0);
        for (const auto& region : rig.controller->RegionItems())
            QVERIFY(Document(*region)->property("editable").toBool());
        QVERIFY(Document(*rig.controller->MarkerItems()[0])->property("editable").toBool());
        // Tempo items stay read-only even with edit permission.
        QVERIFY(!Document(*rig.controller->TempoItems()[0])->property("editable").toBool());
    }

    // Zoomed out, a unit is less than a pixel: a tick that leaves the playhead on its pixel writes
    // nothing (no frame), the next pixel does, and after a new zoom the next tick writes at once.
    void playheadIsWrittenOnlyWhenItsPixelChanges()
    {
        TimelineRig rig(OneSongShow(32));
        // At scale 0.25 four units share one pixel.
        rig.timeline->setProperty("viewScale", 0.25);
        QObject* playhead = rig.Document("playheadItem").value<QObject*>();
        QSignalSpy moves(playhead, SIGNAL(basePosChanged()));
        // Tick 8 + 40 × 25 is unit 40, which is pixel 10. This is the first write and the first
        // basePosChanged.
        rig.controller->SetPlayheadTick(8 + 40 * 25);
        QCOMPARE(playhead->property("basePos").toInt(), 40);
        QCOMPARE(moves.count(), 1);
        // Unit 41 is pixel 10.25 and counts as the same pixel. The playhead's unit becomes 41, but
        // basePos and its signal stay as they were.
        rig.controller->SetPlayheadTick(8 + 41 * 25);
        QCOMPARE(playhead->property("basePos").toInt(), 40);
        QCOMPARE(moves.count(), 1);
        QCOMPARE(playhead->property("unit").toInt(), 41);
        // Unit 42 is pixel 10.5, a new pixel, so basePos jumps from 40 to 42 with one more signal.
        rig.controller->SetPlayheadTick(8 + 42 * 25);
        QCOMPARE(playhead->property("basePos").toInt(), 42);
        QCOMPARE(moves.count(), 2);
        // Unit 11 at the new zoom is the pixel last written at the old one.
        rig.timeline->setProperty("viewScale", 1.0);
        rig.controller->SetPlayheadTick(8 + 11 * 25);
        QCOMPARE(playhead->property("basePos").toInt(), 11);
    }

    // Stopped or paused, no tick follows a zoom: the zoom itself, each step of its animation
    // included, draws the line at the exact unit, not at the unit last drawn at the old zoom.
    void zoomDrawsThePlayheadAtItsExactUnit()
    {
        TimelineRig rig(OneSongShow(32));
        rig.timeline->setProperty("viewScale", 0.25);
        auto* playhead = rig.Document("playheadItem").value<QQuickItem*>();
        rig.controller->SetPlayheadTick(8 + 40 * 25);
        rig.controller->SetPlayheadTick(8 + 41 * 25);
        // The line stands at unit 40's pixel, 40 × 0.25 = 10, although the playhead's unit is
        // already 41.
        QCOMPARE(playhead->x(), 10.0);
        for (const double scale : {0.5, 1.3, 2.75, 4.0}) {
            rig.timeline->setProperty("viewScale", scale);
            // Each zoom redraws at unit 41, e.g. 41 × 1.3 = 53.3, not at the last drawn unit 40.
            QCOMPARE(playhead->x(), 41 * scale);
        }
    }

    void playhead_data()
    {
        // Each row gives a tick, the expected basePos and whether the view scrolls to the tick.
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("basePos");
        QTest::addColumn<bool>("scrolls");
        // (0 − 8) / 25 = −0.32, which qRound takes to 0.
        QTest::newRow("tick 0 stands at unit 0") << 0 << 0 << false;
        QTest::newRow("tick 8 stands at unit 0") << 8 << 0 << false;
        // (480 − 8) / 25 = 18.88, which rounds to 19.
        QTest::newRow("tick 480 rounds to unit 19") << 480 << 19 << false;
        QTest::newRow("in view") << 5000 << 200 << false;
        // −1 marks a row whose tick and basePos are computed from the rig's viewEnd.
        QTest::newRow("one unit past the view's end") << -1 << -1 << true;
    }

    void playhead()
    {
        QFETCH(int, tick);
        QFETCH(int, basePos);
        QFETCH(bool, scrolls);
        TimelineRig rig(OneSongShow(32));
        const int viewEnd = rig.Document("viewEnd").toInt();
        QVERIFY(viewEnd > 250);
        if (tick < 0) {
            // (viewEnd + 1) × 25 puts the playhead one unit past the view.
            tick = (viewEnd + 1) * 25;
            basePos = qRound((tick - 8) / 25.0);
        }
        rig.controller->SetPlayheadTick(tick);
        QObject* playhead = rig.Document("playheadItem").value<QObject*>();
        QCOMPARE(playhead->property("basePos").toInt(), basePos);
        // A scroll puts the view's start at the playhead's tick / 25; otherwise the view stays at
        // 0.
        QCOMPARE(rig.Document("viewStart").toInt(), scrolls ? tick / 25 : 0);
    }

    // The view never runs past the content's end, which the end line and 200 units after it fill;
    // where that bound is not reached, the view start stays put through a zoom.
    void viewStopsAtTheSongsEnd_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the playhead at the song's end") << "playhead";
        QTest::newRow("a zoom in from 0.15 at the end") << "zoom in";
    }

    void viewStopsAtTheSongsEnd()
    {
        QFETCH(QString, how);
        TimelineRig rig(OneSongShow(200));
        // contentX of mainFlick is the scroll position, bounded by the document's maxContentX.
        QObject* flick = rig.timeline->findChild<QObject*>("mainFlick");
        const UInt32 length = rig.engine->GetSongLength("1");
        int viewStart = -1;
        if (how == "playhead") {
            // The playhead 240 ticks before the end lies out of view, so the view scrolls, but
            // only as far as maxContentX.
            rig.controller->SetPlayheadTick(int(length) - 240);
        } else {
            // Scrolled fully right at 0.15 and then zoomed to 1.0, the content grows, so the old
            // start stays within bounds and is kept.
            rig.timeline->setProperty("viewScale", 0.15);
            QVERIFY(QMetaObject::invokeMethod(rig.timeline.get(), "scrollTo", Q_ARG(QVariant, rig.Document("maxContentX"))));
            viewStart = rig.Document("viewStart").toInt();
            rig.timeline->setProperty("viewScale", 1.0);
        }
        const double contentX = flick->property("contentX").toDouble();
        QVERIFY2(contentX <= rig.Document("maxContentX").toDouble(), qPrintable(QString::number(contentX)));
        if (viewStart >= 0) {
            // The unit at the view's start a screen from the end at 0.15 is far from it at 1.0.
            QCOMPARE(rig.Document("viewStart").toInt(), viewStart);
        } else {
            // In the playhead case the view ends clamped exactly at maxContentX, with the song's
            // end in view.
            QCOMPARE(contentX, rig.Document("maxContentX").toDouble());
            QVERIFY(rig.Document("viewEnd").toInt() >= int(length / 25));
        }
    }

    // Loading a song opens it at its start, also while following the playhead is suspended.
    void aLoadedSongOpensAtItsStart()
    {
        TimelineRig rig(OneSongShow(200));
        rig.timeline->setProperty("viewScale", 0.5);
        QVERIFY(QMetaObject::invokeMethod(rig.timeline.get(), "scrollTo", Q_ARG(QVariant, rig.Document("maxContentX"))));
        QVERIFY(rig.Document("viewStart").toInt() > 0);
        // A 60-second suspension is still running when the song loads; LoadSong still resets scale
        // and start.
        rig.controller->SuspendViewFollow(60000);
        rig.controller->LoadSong("1");
        QCOMPARE(rig.Document("viewScale").toDouble(), 1.0);
        QCOMPARE(rig.Document("viewStart").toInt(), 0);
    }

    void nestedSuspensionsResumeWithTheFirstTimer()
    {
        TimelineRig rig(OneSongShow(32));
        // Ten units past the view's end.
        const int outOfView = (rig.Document("viewEnd").toInt() + 10) * 25;
        // Two suspensions overlap. The 100 ms one ends both, and the 60000 ms one must not keep
        // following off.
        rig.controller->SuspendViewFollow(100);
        rig.controller->SuspendViewFollow(60000);
        rig.controller->SetPlayheadTick(outOfView);
        QCOMPARE(rig.Document("viewStart").toInt(), 0);
        // Waits until the controller owns no QTimer. Both suspensions are then gone, long before
        // 60 s.
        QTRY_COMPARE_WITH_TIMEOUT(rig.controller->findChildren<QTimer*>().size(), qsizetype(0), kLoadedMachineWaitMs);
        vemo::testing::DeliverDeferredDeletes();
        QCOMPARE(rig.Document("viewStart").toInt(), 0); // what came between is not replayed
        rig.controller->SetPlayheadTick(outOfView + 25 * 100);
        // Following is back: the next out-of-view tick scrolls to its own unit, outOfView / 25 +
        // 100.
        QCOMPARE(rig.Document("viewStart").toInt(), outOfView / 25 + 100);
    }

    void clickSeeksToTheNearestBeat_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<std::string>("seek");
        // 10 units is 250 ticks. 6/8 beats fall every 240 ticks, and beat 240 is 10 away while 480
        // is 230 away.
        QTest::newRow("unit 10 is nearest to beat 240") << 10 << std::string("Seek(240)");
        // 24 units is 600 ticks, 120 from both 480 and 720. The tie goes to 480.
        QTest::newRow("midway goes to the earlier beat") << 24 << std::string("Seek(480)");
        // 50 units past the 5760-tick end clamps to the end.
        QTest::newRow("past the end seeks to the end") << 4 * 1440 / 25 + 50 << std::string("Seek(5760)");
    }

    void clickSeeksToTheNearestBeat()
    {
        QFETCH(int, unit);
        QFETCH(std::string, seek);
        TimelineRig rig(SixEightShow());
        QSignalSpy clicked(rig.controller.get(), &TimelineController::timelineClicked);
        // The QML click emits the controller's timelineClicked once and journals exactly one Seek.
        QVERIFY(QMetaObject::invokeMethod(rig.timeline.get(), "timelineClicked", Q_ARG(int, unit)));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(Seeks(rig.Journal()), std::vector<std::string>{seek});
    }

    // An item reports a drag in whole units; it leaves in ticks with each moved edge on the nearest
    // beat (beats every 480 ticks), the other edge and a moved event's length as they were, then view
    // following rests for 100 ms. Without a grid the units leave as ticks.
    void dragLandsOnTheBeatThenSuspendsFollowing_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("adjustLeft");
        QTest::addColumn<bool>("adjustRight");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<int>("startTick");
        QTest::addColumn<int>("endTick");
        // The cut lasts from 1920 to 3840; the caesura stands at 5760.
        QTest::newRow("moved") << "cut" << 40 << 80 << false << false << true << 960 << 2880;
        // Like "moved" (unit 40 = 1000 ticks, nearest beat 960), start 48 = 1200 ticks is a tie
        // between 960 and 1440 and goes to 960. The 1920-tick length puts the end at 2880,
        // whatever end was reported.
        QTest::newRow("moved to a tie") << "cut" << 48 << 120 << false << false << true << 960 << 2880;
        // Unit 130 is 3250 ticks, whose nearest beat is 3360; the start stays at 1920.
        QTest::newRow("right edge") << "cut" << 40 << 130 << false << true << true << 1920 << 3360;
        // Unit 80 is 2000 ticks, whose nearest beat 1920 is the start itself, so the edge lands
        // one beat later, at 2400.
        QTest::newRow("right edge onto the start") << "cut" << 40 << 80 << false << true << true << 1920 << 2400;
        // Unit 40 is 1000 ticks, which snaps to 960; the end stays at 3840.
        QTest::newRow("left edge") << "cut" << 40 << 80 << true << false << true << 960 << 3840;
        // Unit 160 is 4000 ticks, whose nearest beat 3840 is the end itself, so the edge lands one
        // beat earlier, at 3360.
        QTest::newRow("left edge onto the end") << "cut" << 160 << 180 << true << false << true << 3360 << 3840;
        // The caesura at unit 250 (6250 ticks) snaps to 6240, which serves as both start and end.
        QTest::newRow("caesura") << "caesura" << 250 << 251 << false << false << true << 6240 << 6240;
        // With no grid, units 40 and 80 leave unsnapped as 1000 and 2000.
        QTest::newRow("no grid") << "cut" << 40 << 80 << false << true << false << 1000 << 2000;
    }

    void dragLandsOnTheBeatThenSuspendsFollowing()
    {
        QFETCH(QString, item);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, adjustLeft);
        QFETCH(bool, adjustRight);
        QFETCH(bool, grid);
        QFETCH(int, startTick);
        QFETCH(int, endTick);
        TimelineRig rig(OneSongShow(32, {std::make_shared<CL::Cut>(kBar, 2 * kBar, "CUT1", 0),
                                         std::make_shared<CL::Caesura>(3 * kBar, "CSR1", 0)}));
        // ResetBarsBeats takes the beat grid away, so drag units pass through unsnapped.
        if (!grid)
            rig.editModel->ResetBarsBeats();
        QSignalSpy dragged(rig.controller.get(), &TimelineController::EditDraggedSignal);
        // The cut comes from RegionItems and the caesura from CaesuraItems. The cast gives both
        // branches one type.
        vemo::qt::VemoEventController& dragging = item == "cut"
            ? static_cast<vemo::qt::VemoEventController&>(*rig.controller->RegionItems()[0])
            : *rig.controller->CaesuraItems()[0];
        // A region's dragged takes two edge flags; the caesura's takes only start and end.
        if (item == "cut")
            QVERIFY(QMetaObject::invokeMethod(Document(dragging), "dragged", Q_ARG(int, start), Q_ARG(int, end),
                                              Q_ARG(bool, adjustLeft), Q_ARG(bool, adjustRight)));
        else
            QVERIFY(QMetaObject::invokeMethod(Document(dragging), "dragged", Q_ARG(int, start), Q_ARG(int, end)));
        QCOMPARE(dragged.size(), 1);
        // The signal carries the item's own event pointer, then the start and end ticks, then the
        // two flags as given.
        QCOMPARE(dragged[0][0].value<const cmn::VemoEvent*>(), dragging.Event());
        QCOMPARE(dragged[0][1].toInt(), startTick);
        QCOMPARE(dragged[0][2].toInt(), endTick);
        QCOMPARE(dragged[0][3].toBool(), adjustLeft);
        QCOMPARE(dragged[0][4].toBool(), adjustRight);
        // The drag leaves exactly one timer on the controller, and its interval is 100 ms.
        const auto timers = rig.controller->findChildren<QTimer*>();
        QCOMPARE(timers.size(), qsizetype(1));
        QCOMPARE(timers[0]->interval(), 100);
        // A tick ten units past the view does not scroll it while that timer runs.
        rig.controller->SetPlayheadTick((rig.Document("viewEnd").toInt() + 10) * 25);
        QCOMPARE(rig.Document("viewStart").toInt(), 0);
    }

    void dragRebuiltInsideItsSignalRunsClean()
    {
        TimelineRig rig(OneSongShow(32, {std::make_shared<CL::Cut>(kBar, 2 * kBar, "CUT1", 0),
                                         std::make_shared<CL::Caesura>(3 * kBar, "CSR1", 0)}));
        // The handler tears down and rebuilds every item while the dragged document is still
        // inside its own call.
        connect(rig.controller.get(), &TimelineController::EditDraggedSignal, rig.controller.get(), [&rig] {
            rig.controller->ClearItems();
            rig.controller->Refresh();
        });
        QVERIFY(QMetaObject::invokeMethod(Document(*rig.controller->CaesuraItems()[0]), "dragged", Q_ARG(int, 200),
                                          Q_ARG(int, 201)));
        // After deferred deletions the rows hold one new caesura and one region, and init's
        // warning check has caught nothing.
        vemo::testing::DeliverDeferredDeletes();
        QCOMPARE(rig.controller->CaesuraItems().size(), std::size_t(1));
        QCOMPARE(rig.controller->RegionItems().size(), std::size_t(1));
        // A second drag goes to a document made by the rebuild.
        QVERIFY(QMetaObject::invokeMethod(Document(*rig.controller->RegionItems()[0]), "dragged", Q_ARG(int, 90),
                                          Q_ARG(int, 120), Q_ARG(bool, false), Q_ARG(bool, false)));
        vemo::testing::DeliverDeferredDeletes();
        QCOMPARE(rig.controller->RegionItems().size(), std::size_t(1));
    }

    void retiredItemsLeaveTheRowsAtOnce()
    {
        TimelineRig rig(OneSongShow(32, {std::make_shared<CL::Cut>(kBar, 2 * kBar, "CUT1", 0),
                                         std::make_shared<CL::Caesura>(3 * kBar, "CSR1", 0),
                                         std::make_shared<CL::Marker>(4 * kBar, "Verse", "MRK1"),
                                         std::make_shared<CL::Click>(5 * kBar, 6 * kBar, "CLK1", 8),
                                         std::make_shared<CL::Osc>(7 * kBar, "OSC1", CL::OscProperties("/go", "NET1"))}));
        // Once deferred deletions have run, each row holds exactly the controller's items.
        vemo::testing::DeliverDeferredDeletes();
        QCOMPARE(RowsHoldExactlyTheItems(*rig.controller, *rig.timeline), std::string());
        // Reloading the same song must leave no old item in a row.
        rig.controller->LoadSong("1");
        QCOMPARE(RowsHoldExactlyTheItems(*rig.controller, *rig.timeline), std::string());

        CL::Editor& editor = *rig.showManager->GetEditorForEdit();
        // Items are cleared before the edits reach the engine, and refreshed after.
        rig.controller->ClearItems();
        editor.AddEvent(CL::Marker(9 * kBar, "Chorus", "MRK2"));
        editor.DeleteEvent(*editor.GetEventsByEventId().at("CUT1"));
        rig.engine->LoadNewChangeLog();
        rig.controller->Refresh();
        QCOMPARE(RowsHoldExactlyTheItems(*rig.controller, *rig.timeline), std::string());
        // The added marker gives a second marker item, and deleting CUT1 leaves one region.
        QCOMPARE(rig.controller->MarkerItems().size(), std::size_t(2));
        QCOMPARE(rig.controller->RegionItems().size(), std::size_t(1));

        // Cleared with no refresh following: the items leave on the next turn, their deletion later.
        rig.controller->ClearItems();
        // Delivers only queued meta-calls to the controller, not deferred deletions, so the rows
        // are checked after the items leave them but before the items are deleted.
        QCoreApplication::sendPostedEvents(rig.controller.get(), QEvent::MetaCall);
        QCOMPARE(RowsHoldExactlyTheItems(*rig.controller, *rig.timeline), std::string());
        QVERIFY(rig.controller->MarkerItems().empty());
    }

    void refreshKeepsOnlyWhatARebuildWouldMake()
    {
        TimelineRig rig(OneSongShow(32, {std::make_shared<CL::Cut>(kBar, 2 * kBar, "CUT1", 0),
                                         std::make_shared<CL::Vamp>(3 * kBar, 4 * kBar, "VMP1", 2),
                                         std::make_shared<CL::Caesura>(3 * kBar, "CSR1", 0),
                                         std::make_shared<CL::Marker>(4 * kBar, "Verse", "MRK1"),
                                         std::make_shared<CL::Marker>(4 * kBar + 100, "Bridge", "MRK2"),
                                         std::make_shared<CL::Osc>(7 * kBar, "OSC1", CL::OscProperties("/go", "NET1"))}));
        // Zoom and a region selection are set before the refresh, so the descriptions compare them
        // too.
        rig.timeline->setProperty("viewScale", 2.0);
        rig.controller->onEditRegionSelected(rig.controller->RegionItems()[0]->Event());
        CL::Editor& editor = *rig.showManager->GetEditorForEdit();
        rig.controller->ClearItems();
        // Between the two markers: the first keeps its label until the second moves off.
        editor.AddEvent(CL::Marker(4 * kBar + 50, "Intro", "MRK3"));
        // MRK2 moves to bar 6, and VMP1 is stretched to run from bar 2 to bar 5.
        editor.EditEventStartEndValues(*editor.GetEventsByEventId().at("MRK2"), 6 * kBar, 6 * kBar);
        editor.EditEventStartEndValues(*editor.GetEventsByEventId().at("VMP1"), 2 * kBar, 5 * kBar);
        rig.engine->LoadNewChangeLog();
        // Permission is withdrawn after the items were built, so Refresh must update editable on
        // the items it keeps.
        rig.controller->permissions.edit = false;
        rig.controller->Refresh();
        // Snapshot of the refreshed items, compared below with a rebuild from nothing.
        const QStringList refreshed = Describe(*rig.controller, *rig.engine->GetSongLog());
        QCOMPARE(RowsHoldExactlyTheItems(*rig.controller, *rig.timeline), std::string());

        // Every item made anew: cleared, dropped on the next turn, then refreshed with nothing to keep.
        rig.controller->ClearItems();
        // With the queued calls delivered, the cleared items are gone and the refresh has none to
        // keep.
        QCoreApplication::sendPostedEvents(rig.controller.get(), QEvent::MetaCall);
        rig.controller->Refresh();
        QCOMPARE(refreshed, Describe(*rig.controller, *rig.engine->GetSongLog()));
    }

    void labelsThinPerRow()
    {
        // Markers 5 pixels apart: the first gives way to the second.
        TimelineRig rig(OneSongShow(32, {std::make_shared<CL::Marker>(kBar, "Verse", "MRK1"),
                                         std::make_shared<CL::Marker>(kBar + 125, "Chorus", "MRK2")}));
        // 125 ticks is 5 units, which is 5 pixels at scale 1.0.
        const auto& markers = rig.controller->MarkerItems();
        QCOMPARE(markers.size(), std::size_t(2));
        QCOMPARE(Document(*markers[0])->property("visibleLabel").toBool(), false);
        QCOMPARE(Document(*markers[1])->property("visibleLabel").toBool(), true);
        // A tempo and a meter at tick 0 stand in rows of their own: both keep their labels.
        QCOMPARE(Document(*rig.controller->TempoItems()[0])->property("visibleLabel").toBool(), true);
        QCOMPARE(Document(*rig.controller->MeterItems()[0])->property("visibleLabel").toBool(), true);
    }

    // Each region's free units before and after it among the regions of its own row, which its
    // document is given: touching, overlapping, inside another, starting with another, and alone in a
    // row (none: the largest int).
    void regionsKnowTheRoomBesideThem()
    {
        // kNoRegion, the largest int, stands for no neighbour on that side.
        constexpr int none = vemo::qt::TimelineEntry::kNoRegion;
        // Units 100-200, 200-300, 400-500 holding 440-460, 600-610 and 600-700; a transposition at 200-240.
        TimelineRig rig(OneSongShow(
            12, {std::make_shared<CL::Cut>(2500, 5000, "CUT1", 0), std::make_shared<CL::Vamp>(5000, 7500, "VMP1", 2),
                 std::make_shared<CL::Repeat>(10000, 12500, "RPT1", 2),
                 std::make_shared<CL::Cut>(11000, 11500, "CUT2", 0), std::make_shared<CL::Cut>(15000, 15250, "CUT3", 0),
                 std::make_shared<CL::Vamp>(15000, 17500, "VMP2", 2),
                 std::make_shared<CL::Transpose>(5000, 6000, "TRN1", 2)}));
        // Worked: CUT1 ends at 200 where VMP1 starts, so it has 0 room after. VMP1 ends at 300 and
        // RPT1 starts at 400, giving 100. CUT3 starts with VMP2, so it has 100 before (from RPT1's
        // end at 500) and 0 after.
        const std::map<std::string, std::pair<int, int>> rooms = {
            {"CUT1", {none, 0}}, {"VMP1", {0, 100}}, {"RPT1", {100, 100}}, {"CUT2", {0, 0}},
            {"CUT3", {100, 0}},  {"VMP2", {100, none}}, {"TRN1", {none, none}},
        };
        for (const auto& [id, room] : rooms) {
            const vemo::qt::TimelineEntry& entry = EntryOf(*rig.controller, id);
            // The entry's values and those given to its document must agree.
            QCOMPARE(std::pair(entry.roomBefore, entry.roomAfter), room);
            QVERIFY(entry.drawnBy != nullptr);
            QCOMPARE(std::pair(Document(*entry.drawnBy)->property("roomBefore").toInt(),
                               Document(*entry.drawnBy)->property("roomAfter").toInt()),
                     room);
        }
    }

    void selectionByRowMarksTheMatchingItemsAndScrolls()
    {
        TimelineRig rig(OneSongShow(32, {std::make_shared<CL::Cut>(10000, 12000, "CUT1", 0),
                                         std::make_shared<CL::Repeat>(12000, 14000, "RPT1", 2)}));
        rig.timeline->setProperty("viewScale", 2.0);
        // Following is suspended, yet selecting from the list still scrolls.
        rig.controller->SuspendViewFollow(250);
        const auto& regions = rig.controller->RegionItems();
        // Picks the region whose Kind() is 0.
        const auto* cut = std::find_if(regions.begin(), regions.end(), [](const auto& r) { return r->Kind() == 0; })->get();
        rig.controller->SelectEventItem(vemo::qt::MakeEventInfoItem(*cut->Event()));
        for (const auto& region : regions)
            QCOMPARE(region->IsSelected(), region.get() == cut);
        // The cut starts at 10000 ticks, which is unit 400 and, at scale 2.0, pixel 800.
        QCOMPARE(rig.Document("viewStart").toInt(), 400);
        QCOMPARE(rig.Document("viewStart").toInt() * rig.Document("viewScale").toDouble(), 800.0);

        // An empty EventInfoItem deselects every region.
        rig.controller->SelectEventItem(vemo::qt::EventInfoItem{});
        for (const auto& region : regions)
            QVERIFY(!region->IsSelected());
    }

    void markerJumpScrollsWhileFollowingIsSuspended()
    {
        TimelineRig rig(OneSongShow(64));
        rig.controller->SuspendViewFollow(250);
        const int farTick = 50000;
        // While suspended, moving the playhead far away does not scroll.
        rig.controller->SetPlayheadTick(farTick);
        QCOMPARE(rig.Document("viewStart").toInt(), 0);
        PublishMarkerJump(farTick, true); // playing: the jump is the engine's to make
        QCOMPARE(rig.Document("viewStart").toInt(), 0);
        PublishMarkerJump(farTick, false);
        // A jump while stopped scrolls despite the suspension, to 50000 / 25 = 2000.
        QCOMPARE(rig.Document("viewStart").toInt(), farTick / 25);
        QObject* playhead = rig.Document("playheadItem").value<QObject*>();
        // It also moves the playhead: qRound(49992 / 25) = qRound(1999.68) = 2000.
        QCOMPARE(playhead->property("basePos").toInt(), qRound((farTick - 8) / 25.0));
        PublishMarkerJump(farTick + 250, false); // in view: no scroll
        QCOMPARE(rig.Document("viewStart").toInt(), farTick / 25);
    }

    void selectionByMarkerIgnoresTheLocation()
    {
        TimelineRig rig(OneSongShow(32, {std::make_shared<CL::Marker>(kBar, "Verse", "MRK1"),
                                         std::make_shared<CL::Marker>(3 * kBar, "Verse", "MRK2")}));
        // Both markers are named Verse and the location text is ignored, so only tick 3 × kBar
        // picks the second.
        rig.controller->SelectMarkerItem(vemo::qt::MarkerInfoItem("Verse", "any bar", 3 * kBar));
        QVERIFY(!rig.controller->MarkerItems()[0]->IsSelected());
        QVERIFY(rig.controller->MarkerItems()[1]->IsSelected());
    }

    void selectionByItemUsesKindAndId()
    {
        TimelineRig rig(OneSongShow(32, {std::make_shared<CL::Cut>(kBar, 2 * kBar, "CUT1", 0),
                                         std::make_shared<CL::Cut>(3 * kBar, 4 * kBar, "CUT2", 0)}));
        QSignalSpy selected(rig.controller.get(), &TimelineController::EditSelectedSignal);
        const auto& regions = rig.controller->RegionItems();
        // A click on the second cut's document selects it and emits one EditSelectedSignal.
        QVERIFY(QMetaObject::invokeMethod(Document(*regions[1]), "clicked"));
        QCOMPARE(selected.size(), 1);
        QVERIFY(!regions[0]->IsSelected());
        QVERIFY(regions[1]->IsSelected());

        // The copy lives at another address but has the same kind and id, and it still selects the
        // first cut.
        const auto copy = CL::CopyVemoEvent(*regions[0]->Event());
        rig.controller->onEditRegionSelected(copy.get());
        QVERIFY(regions[0]->IsSelected());
        QVERIFY(!regions[1]->IsSelected());
    }

    void itemsFollowTheViewAcrossALongSong_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("0.5") << 0.5;
        QTest::newRow("2.0") << 2.0;
    }

    void itemsFollowTheViewAcrossALongSong()
    {
        QFETCH(double, scale);
        TimelineRig rig(LongShow());
        rig.timeline->setProperty("viewScale", scale);
        const CL::SongLog& log = *rig.engine->GetSongLog();
        // Events of these kinds should each keep an entry, drawn or not.
        const std::size_t events = log.GetMarkers().size() + log.GetVamps().size() + log.GetCuts().size()
                                   + log.GetDisplayCaesurasRef().size() + log.GetOscs().size();
        // The fixture's own counts, plus however many display caesuras the log holds.
        QCOMPARE(events, std::size_t(199 + 1 + 49 + 24) + log.GetDisplayCaesurasRef().size());
        // Bar 60 comes last, so the view also scrolls back after reaching the end.
        for (const int bar : {0, 120, 250, 396, 60}) {
            // A bar's tick / 25 is its unit.
            ScrollTo(rig, bar * static_cast<int>(kBar) / 25);
            const int viewStart = rig.Document("viewStart").toInt();
            const int viewEnd = rig.Document("viewEnd").toInt();
            const int span = viewEnd - viewStart;
            std::size_t withEvent = 0;
            std::size_t drawn = 0;
            for (const auto& entry : rig.controller->Entries()) {
                withEvent += entry.event != nullptr;
                drawn += entry.drawnBy != nullptr;
                // Everything the view shows has an item, nothing two views away has one.
                if (entry.position >= viewStart && entry.position <= viewEnd)
                    QVERIFY2(entry.drawnBy != nullptr, entry.label.c_str());
                // Nothing is drawn more than two view widths past the end. Before the start, only
                // zero-width entries are checked, since a region starting there can still reach
                // into view.
                if (entry.position > viewEnd + 2 * span || (entry.position < viewStart - 2 * span && entry.width == 0))
                    QVERIFY2(entry.drawnBy == nullptr, entry.label.c_str());
            }
            // Every event keeps its entry wherever the view is.
            QCOMPARE(withEvent, events);
            // Fewer than a quarter of the entries hold items at any one place.
            QVERIFY(drawn < events / 4);
            // The vamp starts far before the reach and still draws over the view.
            const auto& vamp = EntryOf(*rig.controller, "VMP0");
            // VMP0 ends at position + width; if that reaches the view, it must be drawn.
            if (vamp.position + vamp.width >= viewStart)
                QVERIFY(vamp.drawnBy != nullptr);
            QCOMPARE(ItemsDrawTheirEntries(*rig.controller, *rig.timeline), std::string());
            QCOMPARE(RowsHoldExactlyTheItems(*rig.controller, *rig.timeline), std::string());
            QCOMPARE(RowsStackInEntryOrder(*rig.controller), std::string());
        }
    }

    void sparesStayFewerThanTheMostItemsDrawn()
    {
        TimelineRig rig(LongShow(true));
        const auto drawnItems = [&rig] {
            std::size_t drawn = 0;
            EachItem(*rig.controller, [&drawn](vemo::qt::VemoEventController&) { ++drawn; });
            return drawn;
        };
        // Zoomed out and in again: the items the far view needed wait as spares, no more than were
        // drawn at most, and zooming out again makes no item and gives each entry its own item back.
        const auto itemsOfEntries = [&rig] {
            std::vector<const vemo::qt::VemoEventController*> items;
            for (const auto& entry : rig.controller->Entries())
                items.push_back(entry.drawnBy);
            return items;
        };
        std::size_t most = 0;
        std::vector<const vemo::qt::VemoEventController*> farItems;
        // 0.3 is the farthest zoom tried; the items its entries hold are remembered.
        for (const double scale : {0.5, 0.3, 1.0}) {
            rig.timeline->setProperty("viewScale", scale);
            rig.controller->CatchUp();
            most = std::max(most, drawnItems());
            if (scale == 0.3)
                farItems = itemsOfEntries();
        }
        vemo::testing::DeliverDeferredDeletes();
        std::size_t drawn = drawnItems();
        const std::size_t live = LiveDocuments(*rig.timeline);
        // Back at 1.0, some documents wait undrawn as spares.
        QVERIFY(live > drawn);
        // The spares are bounded: the total stays within twice the drawn items or the most ever
        // drawn.
        QVERIFY(live <= std::max(2 * drawn, most));
        QCOMPARE(RowsHoldExactlyTheItems(*rig.controller, *rig.timeline), std::string());
        rig.timeline->setProperty("viewScale", 0.3);
        rig.controller->CatchUp();
        // Zooming out again reuses spares and makes no new document.
        QCOMPARE(LiveDocuments(*rig.timeline), live);
        QCOMPARE(drawnItems(), most);
        // Each entry gets back the very item it held at 0.3.
        QVERIFY(itemsOfEntries() == farItems);
        QCOMPARE(RowsHoldExactlyTheItems(*rig.controller, *rig.timeline), std::string());

        // The engine loads song 2 and its probe is drained before the controller loads it.
        rig.engine->LoadSong("2");
        rig.engine->Probe().Drain();
        rig.controller->LoadSong("2");
        vemo::testing::DeliverDeferredDeletes();
        drawn = drawnItems();
        // The short song draws fewer than 10 items, and the spares shrink so the total stays
        // within twice that.
        QVERIFY(drawn < 10);
        QVERIFY(LiveDocuments(*rig.timeline) <= 2 * drawn);
        QCOMPARE(RowsHoldExactlyTheItems(*rig.controller, *rig.timeline), std::string());
    }

    void labelsThinOverTheWholeRow()
    {
        // Markers 5 pixels apart over the whole song: all but the song's last are diamonds, also the
        // last one within reach, whose neighbour has no item.
        std::vector<std::shared_ptr<const cmn::VemoEvent>> markers;
        // A thousand markers from kBar onward, 125 ticks (5 units) apart.
        for (int i = 0; i < 1000; ++i)
            markers.push_back(std::make_shared<CL::Marker>(kBar + i * 125, "Verse", "MRK" + std::to_string(i)));
        TimelineRig rig(OneSongShow(100, std::move(markers)));
        const auto& items = rig.controller->MarkerItems();
        QVERIFY(!items.empty());
        // Only markers within reach get items.
        QVERIFY(items.size() < 1000);
        for (const auto& item : items)
            QCOMPARE(Document(*item)->property("visibleLabel").toBool(), false);
        // Scrolls to the last marker's unit.
        ScrollTo(rig, (kBar + 999 * 125) / 25);
        // The song's last marker has no later neighbour and shows its label; the first marker in
        // reach still gives way.
        QCOMPARE(Document(*rig.controller->MarkerItems().back())->property("visibleLabel").toBool(), true);
        QCOMPARE(Document(*rig.controller->MarkerItems().front())->property("visibleLabel").toBool(), false);
    }

    void selectionOutOfReachShowsWhenInView()
    {
        TimelineRig rig(LongShow());
        QVERIFY(EntryOf(*rig.controller, "MRK300").drawnBy == nullptr);
        const auto* marker = EntryOf(*rig.controller, "MRK300").event;
        // Selecting an undrawn marker scrolls the view to its start / 25 and draws it selected, in
        // both the controller and its document.
        rig.controller->SelectEventItem(vemo::qt::MakeEventInfoItem(*marker));
        QCOMPARE(rig.Document("viewStart").toInt(), static_cast<int>(marker->start() / 25));
        const auto* item = EntryOf(*rig.controller, "MRK300").drawnBy;
        QVERIFY(item != nullptr);
        QVERIFY(item->IsSelected());
        QVERIFY(Document(*const_cast<vemo::qt::VemoEventController*>(item))->property("selected").toBool());

        // Selected from the timeline's side while out of reach, then scrolled to.
        rig.controller->onEditRegionSelected(EntryOf(*rig.controller, "CUT96").event);
        QVERIFY(EntryOf(*rig.controller, "CUT96").drawnBy == nullptr);
        ScrollTo(rig, 96 * static_cast<int>(kBar) / 25);
        QVERIFY(EntryOf(*rig.controller, "CUT96").drawnBy != nullptr);
        QVERIFY(EntryOf(*rig.controller, "CUT96").drawnBy->IsSelected());
        // The new selection has cleared MRK300's entry.
        QVERIFY(!EntryOf(*rig.controller, "MRK300").selected);
        QCOMPARE(ItemsDrawTheirEntries(*rig.controller, *rig.timeline), std::string());
    }

    void unreadableGridStillLoadsTheSong()
    {
        vemo::testing::FixtureShow show;
        show.songs = {{.number = "1", .bars = 8},
                      {.number = "2", .bars = 4, .events = {std::make_shared<CL::Cut>(kBar, 2 * kBar, "CUT1", 0)}}};
        const auto folder = show.Write();
        vemo::AudioInterface::Options options;
        // A manual clock, so the engine advances only when the test drives it.
        options.clock = vemo::AudioInterface::Options::Clock::Manual;
        auto engine = std::make_shared<vemo::testing::RepeatedBarStartEngine>(folder.string(), (folder.parent_path() / "data").string(),
                                                               false, nullptr, options);
        engine->ThrowIfThreadExceptions();
        TimelineRig rig(folder, true, engine);
        // repeatBarStart is set only after the rig has loaded song 1, so it affects only the load
        // of song 2.
        engine->repeatBarStart = true;
        engine->LoadSong("2");
        engine->Probe().Drain();
        rig.controller->LoadSong("2");
        QCOMPARE(rig.editModel->currentSong, std::string("2"));
        QCOMPARE(rig.controller->RegionItems().size(), std::size_t(1));
        // Four bars: 4 × kBar / 25 + 200.
        QCOMPARE(rig.Document("baseWidth").toInt(), qRound(4 * kBar / 25.0 + 200));
        // The ruler keeps a single line.
        QCOMPARE(rig.controller->Ruler().Lines().size(), std::size_t(1));
        // The journal is cleared so only the click's seek remains, and the click at unit 100 seeks
        // to 0.
        rig.ClearJournal();
        QVERIFY(QMetaObject::invokeMethod(rig.timeline.get(), "timelineClicked", Q_ARG(int, 100)));
        QCOMPARE(Seeks(rig.Journal()), std::vector<std::string>{"Seek(0)"});
    }
};

// QTEST_MAIN builds the application and runs each private slot. The moc include supplies the
// Q_OBJECT code for a class defined in a .cpp.
QTEST_MAIN(TestTimelineController)
#include "test_timeline_controller.moc"
