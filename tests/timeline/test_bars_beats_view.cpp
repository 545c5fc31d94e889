/*
 * Tests for the timeline ruler. BarsBeatsViewController keeps a list of RulerLine values (label,
 * position, bar and end flags, visibility, label shown, z), and gives BarController items only to
 * the lines within reach of the view. Each test writes a one-song fixture show, opens it in a
 * TimelineRig, then zooms, scrolls or loads and checks the lines and their items. Most checks end
 * with DrawnAsTheRulerSays, which walks every line and names the first one whose item disagrees.
 * Positions are ticks divided by 25 and truncated, so a beat at tick 480 sits at 19.
 */
#include "timeline_rig.h"

#include "timeline/bars_beats_view_controller.h"
#include "timeline/timeline_units.h"

#include <vemo_core/timeline_records.h>
#include <vemo_test/qml_engine.h>

#include <QtTest>

#include <algorithm>
#include <cstdint>

using namespace timelinetest;
using vemo::qt::BarController;
using vemo::qt::BarsBeatsViewController;
using vemo::qt::RulerLine;
using vemo::testing::kLoadedMachineWaitMs;

namespace {

// Returns the path of the written show, which TimelineRig then opens.
std::filesystem::path Show(vemo::testing::Song song)
{
    vemo::testing::FixtureShow show;
    show.songs = {std::move(song)};
    return show.Write();
}

// Yields null when the controller's QML object is not a QQuickItem.
QQuickItem* Item(BarController& line)
{
    return qobject_cast<QQuickItem*>(line.QmlObject());
}

// "" when every line within the view's reach that shows has an item drawing it as the ruler says
// (label, position, kind, end line, label shown, z) and every item draws a line that shows;
// otherwise the first difference. `first` and `last` are the units in view.
QString DrawnAsTheRulerSays(BarsBeatsViewController& ruler, int first, int last)
{
    const auto& lines = ruler.Lines();
    // Only lines inside first..last must have an item; an item kept for a line outside the view is
    // still checked against that line.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const RulerLine& line = lines[i];
        BarController* drawn = ruler.Drawn(i);
        const bool inView = line.position >= first && line.position <= last;
        const QString name = QString("line %1 (\"%2\")").arg(i).arg(QString::fromStdString(line.label));
        if (drawn == nullptr) {
            if (inView && line.visible)
                return name + " shows but has no item";
            continue;
        }
        QObject* item = drawn->QmlObject();
        // Visibility is compared before the other values, so a hidden item with stale values
        // reports the visibility.
        if (Item(*drawn)->isVisible() != line.visible)
            return name + " has an item of the wrong visibility";
        if (item->property("barLabel").toString() != QString::fromStdString(line.label)
            || item->property("basePos").toInt() != line.position || item->property("isBar").toBool() != line.bar
            || item->property("isEndBar").toBool() != line.endBar
            || item->property("showLabel").toBool() != line.showLabel || Item(*drawn)->z() != line.z)
            return name + " is drawn with other values";
    }
    return {};
}

// The units the rig's timeline shows.
QString DrawnAsTheRulerSays(TimelineRig& rig)
{
    // The range is read from the timeline document's viewStart and viewEnd, so it follows every
    // scroll and zoom.
    return DrawnAsTheRulerSays(rig.controller->Ruler(), rig.Document("viewStart").toInt(),
                               rig.Document("viewEnd").toInt());
}

QObject* RulerArea(TimelineRig& rig)
{
    return rig.Document("barsRegion").value<QObject*>();
}

void ScrollTo(TimelineRig& rig, double contentX)
{
    // QVERIFY inside a void helper returns only from the helper, so a failed call here does not
    // stop the calling test.
    QVERIFY(QMetaObject::invokeMethod(rig.timeline.get(), "scrollTo", Q_ARG(QVariant, contentX)));
}

// The visible lines within an eighth of the view's width of the view.
std::size_t VisibleLinesWithinReach(TimelineRig& rig)
{
    const int first = rig.Document("viewStart").toInt();
    const int last = rig.Document("viewEnd").toInt();
    // If the view ran from 0 to 800 and the divisor were 8, the margin would be 100, and visible
    // lines from -100 to 900 would count.
    const int margin = (last - first) / vemo::qt::kReachMarginDivisor;
    std::size_t count = 0;
    for (const RulerLine& line : rig.controller->Ruler().Lines())
        count += line.visible && line.position >= first - margin && line.position <= last + margin;
    return count;
}

// The opacity of the line an item draws, 0 while the item is hidden.
double LineOpacity(BarController& bar)
{
    if (!Item(bar)->isVisible())
        return 0.0;
    // The QML item is expected to have a child named "line", whose opacity is what the fade
    // changes.
    return bar.QmlObject()->findChild<QQuickItem*>("line")->opacity();
}

} // namespace

class TestBarsBeatsView : public QObject {
    Q_OBJECT

private slots:
    // Any warning at all fails the test, so a QML binding error cannot pass unnoticed.
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    // Thinning compares places and widths in whole pixels as the items' own x and width read through
    // a property give them.
    void wholePixelsAsAnItemsXReads_data()
    {
        QTest::addColumn<double>("value");
        for (const double value : {0.0, 0.49, 0.5, 1.5, 2.5, 2.51, 9999.5, -0.5, -1.5, -2.49, 1234567.5})
            QTest::addRow("%g", value) << value;
    }

    // The table's halves and negatives fix which way ties round, so WholePixels must match how an
    // item's x reads back as an int.
    void wholePixelsAsAnItemsXReads()
    {
        QFETCH(double, value);
        QQuickItem item;
        item.setX(value);
        QCOMPARE(vemo::qt::WholePixels(value), item.property("x").toInt());
    }

    void oneLinePerBarAndBeatBeforeTheEnd()
    {
        // Two bars of 4/4 give eight beat lines and an end line, nine in all; bar lines carry the
        // bar number and beats carry their beat number.
        TimelineRig rig(Show({.number = "1", .bars = 2}));
        auto& ruler = rig.controller->Ruler();
        const auto& lines = ruler.Lines();
        const QStringList labels = {"1", "2", "3", "4", "2", "2", "3", "4", ""};
        QCOMPARE(lines.size(), std::size_t(labels.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            QVERIFY(ruler.Drawn(i) != nullptr);
            QObject* line = ruler.Drawn(i)->QmlObject();
            QCOMPARE(line->property("barLabel").toString(), labels[int(i)]);
            QCOMPARE(line->property("basePos").toInt(), int(i < 8 ? i * 480 / 25 : 3840 / 25));
            QCOMPARE(line->property("isBar").toBool(), i % 4 == 0 || i == 8);
            QCOMPARE(line->property("isEndBar").toBool(), i == 8);
            // Each later line sits one z step lower, from 0 down to -8 for the end line.
            QCOMPARE(Item(*ruler.Drawn(i))->z(), -double(i));
        }
        QCOMPARE(DrawnAsTheRulerSays(rig), QString());
        // At -9 the fade box sits just below the lowest line, the end line at -8.
        QCOMPARE(RulerArea(rig)->property("audioFadeBoxControl").value<QQuickItem*>()->z(), -9.0);
    }

    void audioRegions_data()
    {
        QTest::addColumn<int>("audioEnd");
        QTest::addColumn<bool>("fadeFlag");
        QTest::addColumn<QList<int>>("expected"); // fade width, fade pos, out width, out pos, in width, in pos
        // Four bars of 1920 ticks make 7680. Early audio ends at 6720, giving out at qRound(268.8)
        // = 269; late audio at 8640 gives qRound(345.6) = 346; the song's end gives 7680 / 25 =
        // 307.
        const int length = 4 * 1920;
        QTest::newRow("audio ends early") << length - 960 << true << QList<int>{0, 0, 38, qRound((length - 960) / 25.0), 38, 0};
        QTest::newRow("audio runs on, fade shown") << length + 960 << true << QList<int>{38, length / 25, 0, 0, 38, 0};
        QTest::newRow("audio runs on, no fade") << length + 960 << false << QList<int>{0, 0, -38, qRound((length + 960) / 25.0), 38, 0};
        QTest::newRow("audio ends with the song") << length << true << QList<int>{0, length / 25, 0, 0, 38, 0};
    }

    void audioRegions()
    {
        QFETCH(int, audioEnd);
        QFETCH(bool, fadeFlag);
        QFETCH(QList<int>, expected);
        TimelineRig rig(Show({.number = "1", .bars = 4, .editStartTick = 960, .audioEndTick = UInt32(audioEnd)}));
        // A second controller on the rig's ruler area, built with this row's fade flag; Rebuild
        // writes the region properties read back below.
        vemo::qt::BarsBeatsViewController ruler(RulerArea(rig), 25.0, rig.qml.get(), rig.editModel.get(), fadeFlag);
        ruler.Rebuild();
        QObject* area = RulerArea(rig);
        const QList<int> written = {
            area->property("audioFadeRegionWidth").toInt(), area->property("audioFadeRegionPos").toInt(),
            area->property("audioOutRegionWidth").toInt(),  area->property("audioOutRegionPos").toInt(),
            area->property("audioInRegionWidth").toInt(),   area->property("audioInRegionPos").toInt()};
        QCOMPARE(written, expected);
    }

    void beatLinesHideBelowFullScale()
    {
        TimelineRig rig(Show({.number = "1", .bars = 4}));
        auto& ruler = rig.controller->Ruler();
        // The count becomes -1 when any item disagrees with its line, so one comparison catches
        // both a wrong count and a wrong drawing.
        const auto beatsVisible = [&ruler, &rig] {
            int visible = 0;
            for (const RulerLine& line : ruler.Lines())
                visible += !line.IsBar() && line.visible;
            return DrawnAsTheRulerSays(rig).isEmpty() ? visible : -1;
        };
        // Four bars of 4/4 have 16 beats, of which 4 start bars and 12 do not.
        QCOMPARE(beatsVisible(), 12);
        ruler.SetViewScale(0.5, true);
        QCOMPARE(beatsVisible(), 0);
        // A rebuild at the same scale must keep the beats hidden rather than reset them to shown.
        ruler.Rebuild();
        QCOMPARE(beatsVisible(), 0);
        ruler.SetViewScale(1.0, true);
        QCOMPARE(beatsVisible(), 12);
    }

    void crowdedBeatKeepsItsLineAndLosesItsLabel()
    {
        // 6/8: beats 9.6 pixels apart at full scale, closer than a label and its gap.
        TimelineRig rig(Show({.number = "1", .bars = 2, .meters = {{.bar = 1, .numerator = 6, .denominator = 8}}}));
        // Every line must stay visible here; crowding may only drop labels.
        int hiddenLabels = 0;
        for (const RulerLine& line : rig.controller->Ruler().Lines()) {
            QVERIFY(line.visible);
            hiddenLabels += !line.showLabel;
        }
        QVERIFY(hiddenLabels > 0);
        QCOMPARE(DrawnAsTheRulerSays(rig), QString());
    }

    void crowdedBarsGiveWayAndTheEndLineStays()
    {
        TimelineRig rig(Show({.number = "1", .bars = 8}));
        auto& ruler = rig.controller->Ruler();
        ruler.SetViewScale(0.2, true); // bars 15 pixels apart
        std::vector<const RulerLine*> shown;
        for (const RulerLine& line : ruler.Lines()) {
            if (line.IsBar() && line.visible)
                shown.push_back(&line);
        }
        // The last bar line still shown is, by address, the last line in the list, which is the
        // end line.
        QCOMPARE(shown.back(), &ruler.Lines().back());
        // Eight bars give nine bar lines with the end line; some must give way at this scale, but
        // more than two stay.
        QVERIFY(shown.size() < 9);
        QVERIFY(shown.size() > 2);
        QCOMPARE(DrawnAsTheRulerSays(rig), QString());
        // Back at full scale every bar line shows again; beat lines are not checked here.
        ruler.SetViewScale(1.0, true);
        for (const RulerLine& line : ruler.Lines())
            QVERIFY(!line.IsBar() || line.visible);
        QCOMPARE(DrawnAsTheRulerSays(rig), QString());
    }

    void sameScaleTwiceDoesNothing()
    {
        TimelineRig rig(Show({.number = "1", .bars = 2}));
        auto& ruler = rig.controller->Ruler();
        ruler.SetViewScale(2.0, true);
        QVERIFY(ruler.Drawn(1) != nullptr);
        BarController& beat = *ruler.Drawn(1);
        // The item is hidden by hand; if the second, identical scale did any work it would make
        // the item visible again.
        beat.SetVisible(false);
        ruler.SetViewScale(2.0, true);
        QVERIFY(!Item(beat)->isVisible());
    }

    void pickupBeatsAreBeatsBeforeBarOne_data()
    {
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("pickupBeats");
        QTest::addColumn<int>("startTick");
        QTest::addColumn<double>("scale");
        // 3/4 with 1 or 2 pickup beats and 4/4 with 1 to 3, each from tick 0 and tick 960 and at
        // three scales: 30 rows.
        for (const int numerator : {3, 4}) {
            for (int pickup = 1; pickup < numerator; ++pickup) {
                for (const int start : {0, 960}) {
                    for (const double scale : {0.15, 1.0, 4.0})
                        QTest::addRow("%d/4, %d-beat pickup, from tick %d, scale %.2f", numerator, pickup, start, scale)
                            << numerator << pickup << start << scale;
                }
            }
        }
    }

    void pickupBeatsAreBeatsBeforeBarOne()
    {
        QFETCH(int, numerator);
        QFETCH(int, pickupBeats);
        QFETCH(int, startTick);
        QFETCH(double, scale);
        TimelineRig rig(Show({.number = "1", .bars = 8, .meters = {{.bar = 1, .numerator = numerator}},
                              .pickupBeats = pickupBeats, .startTick = UInt32(startTick)}));
        // The grid's beats before bar 1, as the engine reports them.
        std::vector<std::pair<int, QString>> pickup;
        UInt32 barOne = 0;
        // Beats before the first one numbered 1 are the pickup, and that first beat's tick marks
        // bar 1.
        for (const TL::BarsBeats& beat : rig.engine->GetBarsBeats("1")) {
            if (beat.beat == 1) {
                barOne = beat.tick;
                break;
            }
            pickup.emplace_back(int(beat.tick / 25), QString::number(beat.beat));
        }
        // Confirms the engine made as many pickup beats as the show asked for before the ruler is
        // compared with them.
        QCOMPARE(int(pickup.size()), pickupBeats);
        // The scale is set through the timeline's property, not through the ruler directly.
        rig.timeline->setProperty("viewScale", scale);
        auto& ruler = rig.controller->Ruler();
        const auto& lines = ruler.Lines();
        QVERIFY(lines.size() > pickup.size());
        // Any line the ruler could not number fails here, at every scale.
        for (const RulerLine& line : lines)
            QVERIFY(line.label != "Unk");
        for (std::size_t i = 0; i < pickup.size(); ++i) {
            QCOMPARE(lines[i].IsBar(), false);
            QCOMPARE(lines[i].position, pickup[i].first);
            QCOMPARE(QString::fromStdString(lines[i].label), pickup[i].second);
        }
        // The line right after the pickup must be bar 1 and show its label, even at 0.15 where
        // bars are thinned.
        const RulerLine& first = lines[pickup.size()];
        QCOMPARE(first.IsBar(), true);
        QCOMPARE(first.label, std::string("1"));
        QCOMPARE(first.position, int(barOne / 25));
        QVERIFY(first.visible);
        QVERIFY(first.showLabel);
        BarController* drawn = ruler.Drawn(pickup.size());
        QVERIFY(drawn != nullptr);
        QVERIFY(Item(*drawn)->isVisible());
        QCOMPARE(drawn->QmlObject()->property("barLabel").toString(), QString("1"));
        QVERIFY(drawn->QmlObject()->property("showLabel").toBool());
    }

    // A zoom or a song load keeps items for the lines within reach of the view, no spare beyond them,
    // and makes none for lines the new view does not reach: the ruler draws after the view has its
    // new range. A song loaded while far out at the end opens at its start.
    void itemsFollowTheNewView_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("song loaded while zoomed out and scrolled far") << "load";
        QTest::newRow("zoom in from 0.15 to 1.0 at the end") << "0.15 to 1.0";
        QTest::newRow("zoom in from 1.0 to 4.0") << "1.0 to 4.0";
    }

    void itemsFollowTheNewView()
    {
        QFETCH(QString, step);
        TimelineRig rig(Show({.number = "1", .bars = 200}));
        auto& ruler = rig.controller->Ruler();
        // The load and the 0.15 to 1.0 rows start zoomed out at the far end; the 1.0 to 4.0 row
        // starts at full scale at the start of the song.
        if (step != "1.0 to 4.0") {
            rig.timeline->setProperty("viewScale", 0.15);
            ScrollTo(rig, rig.Document("maxContentX").toDouble());
        }
        // Catching up and delivering deferred deletes first makes the count cover only live items.
        ruler.CatchUp();
        vemo::testing::DeliverDeferredDeletes();
        // Spares the zoom out kept count too.
        const std::size_t before = RulerItems(rig).size();
        QVERIFY(before >= VisibleLinesWithinReach(rig));
        QCOMPARE(DrawnAsTheRulerSays(rig), QString());

        if (step == "load")
            rig.controller->LoadSong("1");
        else
            rig.timeline->setProperty("viewScale", step == "1.0 to 4.0" ? 4.0 : 1.0);
        ruler.CatchUp();
        // Items deleted by this step still count: they were made, or kept, for it.
        const std::size_t made = RulerItems(rig).size();
        vemo::testing::DeliverDeferredDeletes();
        if (step == "load")
            QCOMPARE(rig.Document("viewStart").toInt(), 0);
        const std::size_t needed = VisibleLinesWithinReach(rig);
        // A step may reuse the items it had or make up to as many as the new view needs, never
        // more than the larger of the two.
        QVERIFY2(made <= std::max(before, needed), qPrintable(QString("%1 items for %2").arg(made).arg(needed)));
        // A new song keeps no spare; a zoom keeps them for up to the most lines drawn since the build.
        if (step == "load")
            QCOMPARE(RulerItems(rig).size(), needed);
        QCOMPARE(DrawnAsTheRulerSays(rig), QString());
    }

    // Zooming back in fades the beat lines in over half a second, whether their items were kept
    // through the zoom out or given back by a scroll in between.
    void beatLinesFadeBackIn_data()
    {
        QTest::addColumn<bool>("scroll");
        QTest::newRow("the view stayed") << false;
        QTest::newRow("the view moved") << true;
    }

    void beatLinesFadeBackIn()
    {
        QFETCH(bool, scroll);
        TimelineRig rig(Show({.number = "1", .bars = 64}));
        auto& ruler = rig.controller->Ruler();
        // At 0.5 the beat lines hide, and the fade out takes time, so the wait below polls until
        // none shows.
        rig.timeline->setProperty("viewScale", 0.5);
        ruler.CatchUp();
        const auto beatLineShows = [&rig] {
            const std::vector<QQuickItem*> items = RulerItems(rig);
            return std::any_of(items.begin(), items.end(), [](QQuickItem* item) {
                return item->isVisible() && !item->property("isBar").toBool();
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(!beatLineShows(), kLoadedMachineWaitMs);
        if (scroll) {
            // The scroll and its catch-up may give back the items of beats that left reach.
            ScrollTo(rig, 100);
            ruler.CatchUp();
        }
        // No catch-up before reading opacity, so the beats are seen at the start of their fade in.
        rig.timeline->setProperty("viewScale", 1.0);
        const int first = rig.Document("viewStart").toInt();
        const int last = rig.Document("viewEnd").toInt();
        std::vector<BarController*> beats;
        for (std::size_t i = 0; i < ruler.Lines().size(); ++i) {
            const RulerLine& line = ruler.Lines()[i];
            if (line.IsBar() || line.position < first || line.position > last)
                continue;
            QVERIFY(ruler.Drawn(i) != nullptr);
            beats.push_back(ruler.Drawn(i));
            // Each beat in view must start below full opacity, that is, still fading in.
            QVERIFY2(LineOpacity(*beats.back()) < 1.0, line.label.c_str());
        }
        // More than ten beats guards against a pass with almost nothing in view.
        QVERIFY(beats.size() > 10);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(beats.begin(), beats.end(), [](BarController* beat) { return LineOpacity(*beat) == 1.0; }),
            kLoadedMachineWaitMs);
        QCOMPARE(DrawnAsTheRulerSays(rig), QString());
    }

    // Beat lines that a zoom below 1.0 hides keep their items while within reach, whether in view or
    // not, so that zooming back above 1.0 shows them again with the same items and makes none.
    void zoomingBackAcrossOneMakesNoItem()
    {
        TimelineRig rig(Show({.number = "1", .bars = 64}));
        auto& ruler = rig.controller->Ruler();
        // Scrolling into the song puts lines on both sides of the view.
        ScrollTo(rig, 1500);
        ruler.CatchUp();
        vemo::testing::DeliverDeferredDeletes();
        // By address, so that a failure prints the items without reading deleted ones.
        const auto sorted = [](const std::vector<QQuickItem*>& items) {
            std::vector<std::uintptr_t> addresses;
            for (const QQuickItem* item : items)
                addresses.push_back(reinterpret_cast<std::uintptr_t>(item));
            std::sort(addresses.begin(), addresses.end());
            return addresses;
        };
        const std::vector<std::uintptr_t> before = sorted(RulerItems(rig));
        // After deferred deletes there are no spare items: exactly one per visible line within
        // reach.
        QCOMPARE(before.size(), VisibleLinesWithinReach(rig));
        const auto zoom = [&](double scale) {
            rig.timeline->setProperty("viewScale", scale);
            ruler.CatchUp();
            vemo::testing::DeliverDeferredDeletes();
            return sorted(RulerItems(rig));
        };
        // Below 1.0 the wider reach adds bar lines; every item from before stays, and zooming back and
        // forth again makes and deletes none.
        const std::vector<std::uintptr_t> below = zoom(0.95);
        // std::includes needs sorted ranges, which is why the addresses are sorted.
        QVERIFY(std::includes(below.begin(), below.end(), before.begin(), before.end()));
        // Equal lists mean each crossing of 1.0 made and deleted no item.
        QCOMPARE(zoom(1.0), below);
        QCOMPARE(zoom(0.95), below);
        QCOMPARE(zoom(1.0), below);
        QCOMPARE(DrawnAsTheRulerSays(rig), QString());
    }

    void scrollingAcrossALongSongDrawsEveryLineAsThinned_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("0.5") << 0.5;
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("2.0") << 2.0;
    }

    void scrollingAcrossALongSongDrawsEveryLineAsThinned()
    {
        QFETCH(double, scale);
        // 200 bars with a 6/8 stretch: more than three screens at every scale of the table.
        TimelineRig rig(Show({.number = "1", .bars = 200,
                              .meters = {{.bar = 1}, {.bar = 61, .numerator = 6, .denominator = 8}, {.bar = 121}}}));
        // The meters switch to 6/8 at bar 61 and back at bar 121, so the scroll passes from one
        // beat spacing to another and back.
        auto& ruler = rig.controller->Ruler();
        // At once, so that no line is left fading.
        ruler.SetViewScale(scale, true);
        // The timeline's own scale is set as well, before the screen width and maxContentX are
        // read below.
        rig.timeline->setProperty("viewScale", scale);
        // A copy, so that after scrolling both ways the lines can be shown to keep their labels,
        // visibility and labels shown.
        const std::vector<RulerLine> before = ruler.Lines();
        const int screen = rig.Document("viewEnd").toInt() - rig.Document("viewStart").toInt();
        QVERIFY(before.back().position > 3 * screen);
        // At the start the last line, the end line, is out of reach and has no item.
        QVERIFY(ruler.Drawn(before.size() - 1) == nullptr);
        const auto same = [&] {
            const auto& lines = ruler.Lines();
            if (lines.size() != before.size())
                return false;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].label != before[i].label || lines[i].visible != before[i].visible
                    || lines[i].showLabel != before[i].showLabel)
                    return false;
            }
            return true;
        };
        const double maxContentX = rig.Document("maxContentX").toDouble();
        const auto scrollTo = [&](double contentX) {
            QVERIFY(QMetaObject::invokeMethod(rig.timeline.get(), "scrollTo", Q_ARG(QVariant, contentX)));
        };
        // For a screen of 800 at scale 2.0, the step is 800 * 2.0 * 0.7 = 1120.
        const double step = screen * scale * 0.7;
        // The loop overshoots by one step and clamps, so maxContentX itself is always visited.
        for (double x = 0; x < maxContentX + step; x += step) {
            scrollTo(std::min(x, maxContentX));
            QCOMPARE(DrawnAsTheRulerSays(rig), QString());
        }
        QVERIFY(ruler.Drawn(before.size() - 1) != nullptr);
        // At the far end the first line has left reach and lost its item; the way back must give
        // it one again.
        QVERIFY(ruler.Drawn(0) == nullptr);
        for (double x = maxContentX; x > -step; x -= step) {
            scrollTo(std::max(x, 0.0));
            QCOMPARE(DrawnAsTheRulerSays(rig), QString());
        }
        QVERIFY(same());
        QVERIFY(ruler.Drawn(0) != nullptr);
    }
};

QTEST_MAIN(TestBarsBeatsView)
#include "test_bars_beats_view.moc"
