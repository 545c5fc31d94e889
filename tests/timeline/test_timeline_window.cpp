// The timeline in a shown window: what the window's own frames make of it, read from its items.
#include "timeline_rig.h"

#include "timeline/bars_beats_view_controller.h"
#include "timeline/document_access.h"

#include <vemo_core/editor.h>
#include <vemo_core/events.h>
#include <vemo_test/qml_engine.h>

#include <QQuickWindow>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <random>
#include <tuple>
#include <vector>

using namespace timelinetest;
using vemo::qt::RulerLine;
using vemo::testing::kLoadedMachineWaitMs;

namespace {

// "" when the ruler area's shown items draw exactly the lines in view that the ruler shows, with
// their labels as thinned; otherwise the first difference. Lines just outside the view may be drawn.
QString ItemsShowTheLinesInView(const TimelineRig& rig)
{
    const int first = rig.Document("viewStart").toInt();
    const int last = rig.Document("viewEnd").toInt();
    using Key = std::tuple<int, QString, bool>;
    std::map<Key, bool> shown; // label shown, by position, label and kind
    for (QQuickItem* item : RulerItems(rig)) {
        const int position = item->property("basePos").toInt();
        if (item->isVisible() && position >= first && position <= last)
            shown[{position, item->property("barLabel").toString(), item->property("isBar").toBool()}] =
                item->property("showLabel").toBool();
    }
    for (const RulerLine& line : rig.controller->Ruler().Lines()) {
        if (!line.visible || line.position < first || line.position > last)
            continue;
        const QString label = QString::fromStdString(line.label);
        const auto drawn = shown.find({line.position, label, line.bar});
        if (drawn == shown.end())
            return QString("the line \"%1\" at unit %2 is not drawn").arg(label).arg(line.position);
        if (drawn->second != line.showLabel)
            return QString("the line \"%1\" at unit %2 is drawn with its label %3")
                .arg(label)
                .arg(line.position)
                .arg(drawn->second ? "shown" : "hidden");
        shown.erase(drawn);
    }
    if (!shown.empty())
        return QString("%1 items in view draw lines the ruler hides").arg(shown.size());
    return {};
}

// A show of 40 bars whose cuts and vamps start anywhere in a bar and last from a beat to two bars,
// overlapping one another, as drawn from `seed`: starts and lengths carrying every fraction of a unit.
std::filesystem::path RegionsAtRandom(unsigned seed)
{
    std::mt19937 draw(seed);
    std::uniform_int_distribution<std::int64_t> within(0, kBar - 1);
    std::uniform_int_distribution<std::int64_t> length(kBar / 4, 2 * kBar);
    std::vector<std::shared_ptr<const cmn::VemoEvent>> events;
    for (int bar = 1; bar < 36; ++bar) {
        const auto place = [&] {
            const std::int64_t start = bar * kBar + within(draw);
            return std::pair(static_cast<UInt32>(start), static_cast<UInt32>(start + length(draw)));
        };
        const auto [cutStart, cutEnd] = place();
        events.push_back(std::make_shared<CL::Cut>(cutStart, cutEnd, "CUT" + std::to_string(bar), 0));
        const auto [vampStart, vampEnd] = place();
        events.push_back(std::make_shared<CL::Vamp>(vampStart, vampEnd, "VMP" + std::to_string(bar), 2));
    }
    return OneSongShow(40, std::move(events));
}

// Shows the rig's timeline in `window`, 1000 by 220 pixels; false when the window is not exposed.
bool ShownIn(TimelineRig& rig, QQuickWindow& window)
{
    window.resize(1000, 220);
    rig.timeline->setParentItem(window.contentItem());
    window.show();
    return QTest::qWaitForWindowExposed(&window, kLoadedMachineWaitMs);
}

// The pixels of two grabs of a window at `ratio` that differ by more than two levels in a channel
// (blending an image rounds a channel by one here and there), leaving out the pixels of the four units
// at either end of each smoothed region among `regions`: edges across a pixel (the rounded ends, with
// the handles' marks) smoothed by another hand.
int DifferingPixels(const QImage& a, const QImage& b, const std::vector<QQuickItem*>& regions, double ratio)
{
    const auto near = [](QRgb x, QRgb y) {
        return std::abs(qRed(x) - qRed(y)) <= 2 && std::abs(qGreen(x) - qGreen(y)) <= 2
               && std::abs(qBlue(x) - qBlue(y)) <= 2;
    };
    QImage smoothedEnds(a.size(), QImage::Format_Mono);
    smoothedEnds.fill(0);
    const int ends = static_cast<int>(std::ceil(4 * ratio));
    for (QQuickItem* region : regions) {
        if (!region->antialiasing())
            continue;
        const QRectF inScene = region->mapRectToScene(QRectF(0, 0, region->width(), region->height()));
        const QRect drawn = QRectF(inScene.topLeft() * ratio, inScene.size() * ratio).toAlignedRect();
        for (int y = std::max(0, drawn.top()); y <= std::min(drawn.bottom(), a.height() - 1); ++y) {
            for (int x : {drawn.left(), drawn.right() + 1 - ends}) {
                for (int end = std::max(0, x); end < std::min(x + ends, a.width()); ++end)
                    smoothedEnds.setPixel(end, y, 1);
            }
        }
    }
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differ += smoothedEnds.pixelIndex(x, y) == 0 && !near(a.pixel(x, y), b.pixel(x, y));
    }
    return differ;
}

// Zooms the rig's timeline to `scale` with its view from `unit`, and lets the window draw it.
bool ViewFrom(TimelineRig& rig, QQuickWindow& window, double scale, int unit)
{
    rig.controller->Ruler().SetViewScale(scale, true);
    rig.timeline->setProperty("viewScale", scale);
    if (!QMetaObject::invokeMethod(rig.timeline.get(), "setViewStart", Q_ARG(int, unit)))
        return false;
    window.grabWindow();
    return true;
}

// Applies each drag the timeline reports as the main window applies one: the log changed, the
// timeline refreshed; counts them in `drags`.
void ApplyDrags(TimelineRig& rig, int& drags)
{
    QObject::connect(rig.controller.get(), &vemo::qt::TimelineController::EditDraggedSignal, rig.controller.get(),
                     [&rig, &drags](const cmn::VemoEvent* event, int start, int end, bool left, bool right) {
                         ++drags;
                         CL::Editor& editor = *rig.showManager->GetEditorForEdit();
                         rig.controller->ClearItems();
                         editor.EditEventStartEndValues(*event, static_cast<UInt32>(start),
                                                        static_cast<UInt32>(end), left, right);
                         rig.engine->LoadNewChangeLog();
                         rig.controller->Refresh();
                     });
}

// The left button pressed, moved or let go at `at` in the window's units, as QTest sends it, but at a
// place that may lie within a pixel: a mouse reports the corner of the device pixel it is on.
void MouseAt(QQuickWindow& window, QEvent::Type type, QPointF at)
{
    ++QTest::lastMouseTimestamp;
    if (type != QEvent::MouseMove)
        QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, type == QEvent::MouseButtonPress);
    qt_handleMouseEvent(&window, at, window.mapToGlobal(at), QTestPrivate::qtestMouseButtons,
                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type, {}, QTest::lastMouseTimestamp);
    if (type == QEvent::MouseButtonRelease)
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    QCoreApplication::processEvents();
}

// Drags the mouse from `from` by `by` pixels in ten steps and lets go; the ticks where `region` (at
// `scale`) was dropped.
std::pair<double, double> DragBy(QQuickWindow& window, QPointF from, int by, const QQuickItem& region, double scale)
{
    MouseAt(window, QEvent::MouseMove, from);
    MouseAt(window, QEvent::MouseButtonPress, from);
    for (int step = 1; step <= 10; ++step)
        MouseAt(window, QEvent::MouseMove, from + QPointF(by * step / 10, 0));
    const std::pair dropped(region.x() / scale * 25, (region.x() + region.width()) / scale * 25);
    MouseAt(window, QEvent::MouseButtonRelease, from + QPointF(by, 0));
    vemo::testing::DeliverDeferredDeletes();
    return dropped;
}

// Whether hiding `region` changes the device pixel `pixel` of the window: whether the region draws it.
bool DrawsPixel(QQuickWindow& window, QQuickItem& region, QPoint pixel)
{
    const QRgb shown = window.grabWindow().pixel(pixel);
    region.setVisible(false);
    const QRgb hidden = window.grabWindow().pixel(pixel);
    region.setVisible(true);
    return shown != hidden;
}

} // namespace

class TestTimelineWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    // The ruler's items follow a scroll in the polish before the window's next frame, with nobody
    // asking the ruler for its lines.
    void eachFrameDrawsTheLinesInView_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("0.5") << 0.5;
        QTest::newRow("1.0") << 1.0;
    }

    void eachFrameDrawsTheLinesInView()
    {
        QFETCH(double, scale);
        QQuickWindow window;
        // 120 bars with a 6/8 stretch: several screens at each scale, labels thinned in places.
        vemo::testing::FixtureShow show;
        show.songs = {{.number = "1", .bars = 120,
                       .meters = {{.bar = 1}, {.bar = 41, .numerator = 6, .denominator = 8}, {.bar = 81}}}};
        TimelineRig rig(show.Write());
        rig.timeline->setParentItem(window.contentItem());
        window.resize(1000, 220);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kLoadedMachineWaitMs));
        // At once, so that no line is left fading.
        rig.controller->Ruler().SetViewScale(scale, true);
        rig.timeline->setProperty("viewScale", scale);
        window.grabWindow();
        QCOMPARE(ItemsShowTheLinesInView(rig), QString());
        const double maxContentX = rig.Document("maxContentX").toDouble();
        const double step = rig.timeline->width() * 0.7;
        for (double x = step; x < maxContentX + step; x += step) {
            QVERIFY(QMetaObject::invokeMethod(rig.timeline.get(), "scrollTo", Q_ARG(QVariant, x)));
            window.grabWindow();
            QCOMPARE(ItemsShowTheLinesInView(rig), QString());
        }
    }

    // From `start`, two zooms drawn with no event-loop turn between them, so that the first one's fades
    // have not ticked (as when two frames come less than 20 ms apart): a line that the first shows,
    // fading in from nothing, and the second hides ends hidden, and every line as the ruler has it.
    void quickZoomsLeaveTheLinesTheRulerShows_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::newRow("bar lines, zooming out") << 0.35 << 0.17 << 0.15;
        QTest::newRow("bar lines, in and out") << 0.3 << 0.5 << 0.3;
        QTest::newRow("beat lines, across 1.0") << 0.8 << 1.0 << 0.8;
    }

    void quickZoomsLeaveTheLinesTheRulerShows()
    {
        QFETCH(double, start);
        QFETCH(double, first);
        QFETCH(double, second);
        QQuickWindow window;
        TimelineRig rig(LongShow());
        rig.timeline->setParentItem(window.contentItem());
        window.resize(1000, 220);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kLoadedMachineWaitMs));
        rig.controller->Ruler().SetViewScale(start, true);
        rig.timeline->setProperty("viewScale", start);
        window.grabWindow();
        const auto shownLines = [&rig] {
            std::vector<bool> shown;
            for (const RulerLine& line : rig.controller->Ruler().Lines())
                shown.push_back(line.visible);
            return shown;
        };
        const std::vector<bool> before = shownLines();
        rig.timeline->setProperty("viewScale", first);
        window.grabWindow();
        const std::vector<bool> between = shownLines();
        const int viewEnd = rig.Document("viewEnd").toInt();
        rig.timeline->setProperty("viewScale", second);
        window.grabWindow();
        const std::vector<bool> after = shownLines();
        // The case in question: a line in view that the first zoom shows and the second hides.
        int flickered = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const RulerLine& line = rig.controller->Ruler().Lines()[i];
            flickered += !before[i] && between[i] && !after[i] && line.position <= viewEnd;
        }
        QVERIFY(flickered > 0);
        // Once the fades have run out, however late a loaded machine draws them: a line left fading in
        // where the ruler hides it never agrees.
        const auto drawnAfterAFrame = [&] {
            window.grabWindow();
            return ItemsShowTheLinesInView(rig);
        };
        QTRY_COMPARE_WITH_TIMEOUT(drawnAfterAFrame(), QString(), kLoadedMachineWaitMs);
    }

    // The rows' strips draw the regions: the window shows what the regions drew of themselves, near in
    // and far out, also with one region under the pointer, which draws itself lightened, after the
    // rows moved, with a region reaching past the end of its row, and after the page was hidden,
    // changed and shown again; and regions at random places, their ends on every fraction of a unit.
    // The suite runs this at several device pixel ratios and on both renderers.
    void regionsLookAsWhenEachDrewItself_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QString>("change");
        // The regions of `RegionsAtRandom(seed)`; 0 for the long show's.
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("1.0") << 1.0 << false << QString() << 0u;
        QTest::newRow("1.0, one under the pointer") << 1.0 << true << QString() << 0u;
        QTest::newRow("1.0, rows placed anew") << 1.0 << false << QString("rows placed anew") << 0u;
        QTest::newRow("1.0, a region past its row's end") << 1.0 << false << QString("rows cut short") << 0u;
        QTest::newRow("1.0, hidden, song switched") << 1.0 << false << QString("song switched") << 0u;
        QTest::newRow("1.0, hidden, playhead moved") << 1.0 << false << QString("playhead moved") << 0u;
        QTest::newRow("0.4") << 0.4 << false << QString() << 0u;
        QTest::newRow("0.25") << 0.25 << false << QString() << 0u;
        QTest::newRow("0.15") << 0.15 << false << QString() << 0u;
        QTest::newRow("0.15, one under the pointer") << 0.15 << true << QString() << 0u;
        QTest::newRow("0.15, hidden, playhead moved") << 0.15 << false << QString("playhead moved") << 0u;
        for (const unsigned seed : {1u, 2u, 3u}) {
            for (const double scale : {0.25, 0.4, 1.0, 4.0})
                QTest::newRow(QByteArray::number(scale) + ", at random " + QByteArray::number(seed))
                    << scale << false << QString() << seed;
        }
    }

    void regionsLookAsWhenEachDrewItself()
    {
        QFETCH(double, scale);
        QFETCH(bool, hovered);
        QFETCH(QString, change);
        QFETCH(unsigned, seed);
        TimelineRig rig(seed == 0 ? LongShow(true) : RegionsAtRandom(seed));
        QQuickWindow window;
        QVERIFY(ShownIn(rig, window));
        // The page that holds the timeline, as the main window's tabs do.
        QQuickItem page(window.contentItem());
        rig.timeline->setParentItem(&page);
        // The pointer away from every region, whatever an earlier test left under it.
        QTest::mouseMove(&window, QPoint(window.width() - 1, window.height() - 1));
        rig.controller->Ruler().SetViewScale(scale, true);
        rig.timeline->setProperty("viewScale", scale);
        window.grabWindow();
        // Changed while its page is hidden, a frame drawn, then shown again.
        if (change == "song switched" || change == "playhead moved") {
            page.setVisible(false);
            if (change == "song switched") {
                rig.engine->LoadSong("2");
                rig.engine->Probe().Drain();
                rig.controller->LoadSong("2");
            } else {
                rig.controller->SetPlayheadTick(200 * kBar);
            }
            window.grabWindow();
            page.setVisible(true);
        }
        std::vector<QQuickItem*> regions;
        int drawnByStrips = 0;
        for (const auto& region : rig.controller->RegionItems()) {
            regions.push_back(qobject_cast<QQuickItem*>(region->QmlObject()));
            drawnByStrips += !regions.back()->property("drawsItself").toBool();
        }
        QVERIFY(!regions.empty());
        QCOMPARE(drawnByStrips, int(regions.size()));
        if (hovered) {
            // The topmost region in the window's middle.
            QQuickItem* cut = nullptr;
            for (QQuickItem* region : regions) {
                const double x = region->mapToScene(QPointF(region->width() / 2, 0)).x();
                if (x > 200 && x < 900 && (cut == nullptr || region->z() > cut->z()))
                    cut = region;
            }
            QVERIFY(cut != nullptr);
            const QPointF centre = cut->mapToScene(QPointF(cut->width() / 2, cut->height() / 2));
            QTest::mouseMove(&window, centre.toPoint());
            QVERIFY(cut->property("drawsItself").toBool());
        }
        // The rows' column places its rows anew with nothing drawn again, as when it lays them out
        // after the timeline's first draw.
        if (change == "rows placed anew")
            rig.timeline->setProperty("rowSpacing", 14);
        // The rows end in the view, the long vamp goes on past them.
        if (change == "rows cut short")
            rig.timeline->setProperty("baseWidth", 500);
        const QImage byStrips = window.grabWindow();
        for (QQuickItem* region : regions)
            region->setProperty("rowDraws", false);
        for (QQuickItem* region : regions)
            QVERIFY(region->property("drawsItself").toBool());
        const QImage bySelves = window.grabWindow();
        QCOMPARE(byStrips.size(), bySelves.size());
        QCOMPARE(DifferingPixels(byStrips, bySelves, regions, window.effectiveDevicePixelRatio()), 0);
        rig.timeline->setParentItem(nullptr);
    }

    // A cut dragged with the mouse by amounts off the beat, pressed at the middle of its body or of a
    // handle's grip: by its body it keeps its length and starts on the beat nearest to where it was
    // dropped; by one edge, that edge lands on the beat nearest to it and the other stays. The event
    // list names the bars the timeline draws it at. The cut of bars 11 to 13 at three zooms, and a
    // one-beat cut far out: under five pixels, too short for two handles and a body between them, it
    // moves by its middle and is resized by the grips just outside its ends.
    void aDragLandsOnTheBeat_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("beatsLong");
        QTest::addColumn<QString>("part");
        QTest::addColumn<double>("beats");
        for (const double scale : {0.82, 1.0, 2.5}) {
            const QByteArray at = QByteArray::number(scale);
            QTest::newRow(at + ", body a bar back") << scale << 8 << "bodyArea" << -4.37;
            QTest::newRow(at + ", body on") << scale << 8 << "bodyArea" << 1.62;
            QTest::newRow(at + ", left edge on") << scale << 8 << "leftArea" << 1.3;
            QTest::newRow(at + ", right edge back") << scale << 8 << "rightArea" << -2.41;
        }
        // Far out a drag starts once it passes ten pixels, two beats.
        QTest::newRow("0.25, one beat, middle two bars back") << 0.25 << 1 << "bodyArea" << -8.37;
        QTest::newRow("0.25, one beat, middle two bars on") << 0.25 << 1 << "bodyArea" << 9.62;
        QTest::newRow("0.25, one beat, left edge back") << 0.25 << 1 << "leftArea" << -5.3;
        QTest::newRow("0.25, one beat, right edge on") << 0.25 << 1 << "rightArea" << 6.41;
    }

    void aDragLandsOnTheBeat()
    {
        QFETCH(double, scale);
        QFETCH(int, beatsLong);
        QFETCH(QString, part);
        QFETCH(double, beats);
        constexpr std::int64_t kBeat = kBar / 4;
        const std::int64_t length = beatsLong * kBeat;
        TimelineRig rig(OneSongShow(
            32, {std::make_shared<CL::Cut>(10 * kBar, static_cast<UInt32>(10 * kBar + length), "CUT1", 0)}));
        QQuickWindow window;
        QVERIFY(ShownIn(rig, window));
        QVERIFY(ViewFrom(rig, window, scale, static_cast<int>(10 * kBar / 25 - 250 / scale)));
        int drags = 0;
        ApplyDrags(rig, drags);
        auto* cut = qobject_cast<QQuickItem*>(EntryOf(*rig.controller, "CUT1").drawnBy->QmlObject());
        auto* area = cut->findChild<QQuickItem*>(part);
        QVERIFY(area != nullptr);
        const QPoint from = area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint();
        const int by = static_cast<int>(std::lround(beats * kBeat / 25.0 * scale));
        const auto [droppedStart, droppedEnd] = DragBy(window, from, by, *cut, scale);
        QCOMPARE(drags, 1);

        const cmn::VemoEvent& moved = *rig.showManager->GetEditorForEdit()->GetEventsByEventId().at("CUT1");
        const std::int64_t start = moved.start();
        const std::int64_t end = moved.end();
        const vemo::qt::BarsBeatsEventSequence& grid = *rig.editModel->barsBeats;
        if (part == "bodyArea") {
            QCOMPARE(end - start, length);
            QVERIFY2(std::abs(start - droppedStart) <= kBeat / 2 + 25, qPrintable(QString::number(start)));
        } else if (part == "leftArea") {
            QCOMPARE(end, std::int64_t{10 * kBar + length});
            QVERIFY2(std::abs(start - droppedStart) <= kBeat / 2 + 25, qPrintable(QString::number(start)));
        } else {
            QCOMPARE(start, std::int64_t{10 * kBar});
            QVERIFY2(std::abs(end - droppedEnd) <= kBeat / 2 + 25, qPrintable(QString::number(end)));
        }
        QCOMPARE(std::int64_t{grid.NearestBeatTick(static_cast<std::uint32_t>(start))}, start);
        QCOMPARE(std::int64_t{grid.NearestBeatTick(static_cast<std::uint32_t>(end))}, end);
        // The bar whose line stands at or before each end of the cut as drawn.
        const QObject& drawn = *EntryOf(*rig.controller, "CUT1").drawnBy->QmlObject();
        const auto barAt = [&rig](double unit) {
            std::string bar;
            for (const RulerLine& line : rig.controller->Ruler().Lines()) {
                if (line.bar && line.position <= unit)
                    bar = line.label;
            }
            return bar;
        };
        const double startUnit = drawn.property("basePosition").toDouble();
        QCOMPARE(rig.editModel->GetBarString(static_cast<unsigned>(start)), barAt(startUnit));
        QCOMPARE(rig.editModel->GetBarString(static_cast<unsigned>(end)),
                 barAt(startUnit + drawn.property("baseWidth").toDouble()));
        rig.timeline->setParentItem(nullptr);
    }

    // Far out, a one-beat cut between two vamps that touch it: a press on the pixel at either end of
    // each region as drawn, or in the cut's middle, drags that region alone, by that end or by its body.
    // The cut, too short for handles beside its body, keeps its grips within it, a third at each end,
    // where its neighbours lie beside it. Where two regions meet within a device pixel, that pixel
    // shows one region's end, and a press there, at the pixel's corner as a mouse reports it, edits that
    // region: with the meeting point a quarter into the pixel (its corner on the left region, its centre
    // on the right one) and three quarters into it. Where an end falls on a pixel's centre, the window
    // may draw the region on that pixel too (software does), and a press there edits that end.
    void aPressFarOutEditsTheRegionDrawnThere_data()
    {
        QTest::addColumn<QString>("pressed");
        // The drawn pixel pressed: "first", "middle" or "last"; "first drawn" or "last drawn", the outermost
        // pixel the window draws the region on; or "shared" with the region after `pressed`.
        QTest::addColumn<QString>("pixel");
        QTest::addColumn<double>("beats");
        // Where in a device pixel the pressed region's end (its start for a first pixel) falls, the view
        // scrolled so (0: as it lies); for a shared pixel, where the two regions meet in it.
        QTest::addColumn<double>("meeting");
        QTest::newRow("first vamp's last pixel, back") << "VMP1" << "last" << -5.3 << 0.0;
        QTest::newRow("cut's first pixel, back") << "CUT1" << "first" << -5.3 << 0.0;
        QTest::newRow("cut's middle, on") << "CUT1" << "middle" << 8.37 << 0.0;
        QTest::newRow("cut's last pixel, on") << "CUT1" << "last" << 6.41 << 0.0;
        QTest::newRow("second vamp's first pixel, on") << "VMP2" << "first" << 6.41 << 0.0;
        // Its end on a pixel's centre, where each renderer rounds it its own way.
        QTest::newRow("first vamp's last pixel, its end on a centre") << "VMP1" << "last" << -5.3 << 0.5;
        QTest::newRow("cut's last pixel, its end on a centre") << "CUT1" << "last" << 6.41 << 0.5;
        // The pixel whose centre an end falls on, where the window draws the region there.
        QTest::newRow("first vamp's last drawn pixel, its end on a centre") << "VMP1" << "last drawn" << -5.3 << 0.5;
        QTest::newRow("cut's first drawn pixel, its start on a centre") << "CUT1" << "first drawn" << -5.3 << 0.5;
        QTest::newRow("cut's last drawn pixel, its end on a centre") << "CUT1" << "last drawn" << 6.41 << 0.5;
        QTest::newRow("second vamp's first drawn pixel, its start on a centre") << "VMP2" << "first drawn" << 6.41 << 0.5;
        for (const double meeting : {0.25, 0.75}) {
            const QByteArray at = QByteArray::number(meeting);
            QTest::newRow("first vamp and cut, meeting " + at) << "VMP1" << "shared" << 0.0 << meeting;
            QTest::newRow("cut and second vamp, meeting " + at) << "CUT1" << "shared" << 0.0 << meeting;
        }
    }

    void aPressFarOutEditsTheRegionDrawnThere()
    {
        QFETCH(QString, pressed);
        QFETCH(QString, pixel);
        QFETCH(double, beats);
        QFETCH(double, meeting);
        constexpr double scale = 0.25;
        constexpr UInt32 kBeat = kBar / 4;
        const std::map<std::string, std::pair<std::int64_t, std::int64_t>> placed = {
            {"VMP1", {8 * kBar, 10 * kBar}},
            {"CUT1", {10 * kBar, 10 * kBar + kBeat}},
            {"VMP2", {10 * kBar + kBeat, 12 * kBar}},
        };
        std::vector<std::shared_ptr<const cmn::VemoEvent>> events;
        for (const auto& [id, ticks] : placed) {
            const auto [start, end] = std::pair(static_cast<UInt32>(ticks.first), static_cast<UInt32>(ticks.second));
            if (id == "CUT1")
                events.push_back(std::make_shared<CL::Cut>(start, end, id, 0));
            else
                events.push_back(std::make_shared<CL::Vamp>(start, end, id, 2));
        }
        // Long enough to scroll at this zoom.
        TimelineRig rig(OneSongShow(80, std::move(events)));
        QQuickWindow window;
        QVERIFY(ShownIn(rig, window));
        QVERIFY(ViewFrom(rig, window, scale, static_cast<int>(10 * kBar / 25 - 250 / scale)));
        int drags = 0;
        ApplyDrags(rig, drags);
        const auto regionOf = [&rig](const QString& id) {
            return qobject_cast<QQuickItem*>(EntryOf(*rig.controller, id.toStdString()).drawnBy->QmlObject());
        };
        QQuickItem* region = regionOf(pressed);
        const double ratio = window.effectiveDevicePixelRatio();
        const auto deviceX = [ratio](const QQuickItem& item, double x) {
            return item.mapToScene(QPointF(x, 0)).x() * ratio;
        };
        const double y = region->mapToScene(QPointF(0, region->height() / 2)).y();
        if (meeting > 0) {
            // The view scrolled by less than a device pixel, so that the region's end (its start for a first
            // pixel) falls `meeting` into one.
            const double end = deviceX(*region, pixel.startsWith("first") ? 0 : region->width());
            const double by = end - std::floor(end) - meeting;
            const double contentX = rig.timeline->findChild<QObject*>("mainFlick")->property("contentX").toDouble();
            QVERIFY(QMetaObject::invokeMethod(rig.timeline.get(), "scrollTo",
                                              Q_ARG(QVariant, contentX + (by < 0 ? by + 1 : by) / ratio)));
            window.grabWindow();
        }
        if (pixel == "shared") {
            const double meets = deviceX(*region, region->width());
            QVERIFY2(std::abs(meets - std::floor(meets) - meeting) < 0.01, qPrintable(QString::number(meets)));
            // Which of the two the window shows there, each drawing itself: the later one lies on top (the
            // software renderer draws a region on the whole units around it, under the next one's start).
            QQuickItem* next = regionOf(pressed == "VMP1" ? "CUT1" : "VMP2");
            QVERIFY(next->z() > region->z());
            const QPoint shared(static_cast<int>(std::floor(meets)), static_cast<int>(y * ratio));
            for (QQuickItem* each : {region, next})
                each->setProperty("rowDraws", false);
            const bool nextDraws = DrawsPixel(window, *next, shared);
            QVERIFY(nextDraws || DrawsPixel(window, *region, shared));
            for (QQuickItem* each : {region, next})
                each->setProperty("rowDraws", true);
            // That region's end, dragged over the other.
            if (nextDraws) {
                region = next;
                pressed = pressed == "VMP1" ? "CUT1" : "VMP2";
            }
            pixel = nextDraws ? "first" : "last";
            beats = nextDraws ? -5.3 : 6.41;
        }
        // The device pixel pressed, at the corner a mouse reports: its centre lies within the region, and
        // away from the other's where an end falls on a pixel's centre (each renderer rounds that its own way).
        const double left = deviceX(*region, 0);
        const double right = deviceX(*region, region->width());
        int x = pixel == "first"  ? static_cast<int>(std::floor(left + 0.5))
                : pixel == "last" ? static_cast<int>(std::ceil(right - 0.5)) - 1
                                  : static_cast<int>(std::floor((left + right) / 2));
        if (pixel.endsWith("drawn")) {
            // The pixel the end falls in, where the window draws the region there and the neighbour on that
            // side does not (a pixel both show is a shared one); otherwise the one inside it.
            const bool first = pixel.startsWith("first");
            const int onEnd = static_cast<int>(std::floor(first ? left : right));
            QQuickItem* neighbour =
                regionOf(first ? (pressed == "CUT1" ? "VMP1" : "CUT1") : (pressed == "VMP1" ? "CUT1" : "VMP2"));
            const QPoint probed(onEnd, static_cast<int>(y * ratio));
            for (QQuickItem* each : {region, neighbour})
                each->setProperty("rowDraws", false);
            const bool drawn = DrawsPixel(window, *region, probed) && !DrawsPixel(window, *neighbour, probed);
            for (QQuickItem* each : {region, neighbour})
                each->setProperty("rowDraws", true);
            x = drawn ? onEnd : onEnd + (first ? 1 : -1);
            pixel = first ? "first" : "last";
        } else {
            QVERIFY2(x + 0.5 >= left && x + 0.5 < right,
                     qPrintable(QString("device pixel %1 of %2 to %3").arg(x).arg(left).arg(right)));
        }
        const int by = static_cast<int>(std::lround(beats * kBeat / 25.0 * scale));
        const auto [droppedStart, droppedEnd] = DragBy(window, QPointF(x / ratio, y), by, *region, scale);
        QCOMPARE(drags, 1);

        for (const auto& [id, ticks] : placed) {
            const cmn::VemoEvent& event = *rig.showManager->GetEditorForEdit()->GetEventsByEventId().at(id);
            const std::pair now(std::int64_t{event.start()}, std::int64_t{event.end()});
            if (id != pressed.toStdString()) {
                QCOMPARE(now, ticks);
                continue;
            }
            // The pressed end, or the whole region, moved and landed on the beat nearest to where it was dropped.
            const auto landed = [](std::int64_t tick, std::int64_t was, double dropped) {
                return tick != was && std::abs(tick - dropped) <= kBeat / 2 + 25;
            };
            if (pixel == "middle") {
                QCOMPARE(now.second - now.first, ticks.second - ticks.first);
                QVERIFY2(landed(now.first, ticks.first, droppedStart), qPrintable(QString::number(now.first)));
            } else if (pixel == "first") {
                QCOMPARE(now.second, ticks.second);
                QVERIFY2(landed(now.first, ticks.first, droppedStart), qPrintable(QString::number(now.first)));
            } else {
                QCOMPARE(now.first, ticks.first);
                QVERIFY2(landed(now.second, ticks.second, droppedEnd), qPrintable(QString::number(now.second)));
            }
        }
        rig.timeline->setParentItem(nullptr);
    }

    // A region whose start and length each carry a fraction of a unit ends on the unit of its end tick,
    // where the ruler draws that tick's line, whether or not the two fractions add up to a unit.
    void aRegionEndsOnTheLineOfItsEndTick_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("startTick");
        QTest::addColumn<int>("endTick");
        // The line of this beat of bar 12 (1 for its bar line).
        QTest::addColumn<int>("beat");
        constexpr int kBeat = static_cast<int>(kBar) / 4;
        for (const double scale : {1.0, 4.0}) {
            const QByteArray at = QByteArray::number(scale);
            // Units 768.88 to 844.8: fractions of .88 and .92.
            QTest::newRow(at + ", on bar 12") << scale << int(10 * kBar + 22) << int(11 * kBar) << 1;
            // Units 768.88 to 864, bar 12's second beat: fractions of .88 and .12.
            QTest::newRow(at + ", on a beat") << scale << int(10 * kBar + 22) << int(11 * kBar) + kBeat << 2;
            // Units 768.2 to 844.8: fractions of .2 and .6.
            QTest::newRow(at + ", fractions short of a unit") << scale << int(10 * kBar + 5) << int(11 * kBar) << 1;
        }
    }

    void aRegionEndsOnTheLineOfItsEndTick()
    {
        QFETCH(double, scale);
        QFETCH(int, startTick);
        QFETCH(int, endTick);
        QFETCH(int, beat);
        TimelineRig rig(OneSongShow(
            32, {std::make_shared<CL::Cut>(static_cast<UInt32>(startTick), static_cast<UInt32>(endTick), "CUT1", 0)}));
        QQuickWindow window;
        QVERIFY(ShownIn(rig, window));
        QVERIFY(ViewFrom(rig, window, scale, static_cast<int>(startTick / 25 - 50 / scale)));
        // The ruler's lines run in tick order, each bar line followed by the lines of its other beats.
        const std::vector<RulerLine>& lines = rig.controller->Ruler().Lines();
        const auto bar = std::find_if(lines.begin(), lines.end(),
                                      [](const RulerLine& line) { return line.bar && line.label == "12"; });
        QVERIFY(lines.end() - bar > beat);
        const RulerLine& line = *(bar + (beat - 1));
        QCOMPARE(line.label, beat == 1 ? std::string("12") : std::to_string(beat));
        auto* cut = qobject_cast<QQuickItem*>(EntryOf(*rig.controller, "CUT1").drawnBy->QmlObject());
        QCOMPARE(cut->property("basePosition").toInt() + cut->property("baseWidth").toInt(), line.position);
        // Where the window draws them.
        QQuickItem* lineItem = nullptr;
        for (QQuickItem* item : RulerItems(rig)) {
            if (item->isVisible() && item->property("basePos").toInt() == line.position)
                lineItem = item;
        }
        QVERIFY(lineItem != nullptr);
        QCOMPARE(cut->mapToScene(QPointF(cut->width(), 0)).x(), lineItem->mapToScene(QPointF(0, 0)).x());
        rig.timeline->setParentItem(nullptr);
    }

    void pressedItemStaysWhileTheViewFollows()
    {
        TimelineRig rig(LongShow());
        QQuickWindow window;
        QVERIFY(ShownIn(rig, window));
        auto* cut = EntryOf(*rig.controller, "CUT8").drawnBy;
        QVERIFY(cut != nullptr);
        auto* document = qobject_cast<QQuickItem*>(cut->QmlObject());
        const QPoint centre = document->mapToScene(QPointF(document->width() / 2, document->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, centre);
        QVERIFY(document->property("held").toBool());
        // The playhead runs far out of view and the view follows, drawn before the next frame.
        rig.controller->SetPlayheadTick(200 * kBar);
        QVERIFY(rig.Document("viewStart").toInt() > 100 * static_cast<int>(kBar) / 25);
        rig.controller->CatchUp();
        QCOMPARE(EntryOf(*rig.controller, "CUT8").drawnBy, cut);
        QCOMPARE(document->parentItem(), vemo::qt::ItemProperty(rig.timeline.get(), "editsBar"));
        QVERIFY(document->isVisible());
        QCOMPARE(RowsHoldExactlyTheItems(*rig.controller, *rig.timeline), std::string());

        QTest::mouseRelease(&window, Qt::LeftButton, {}, centre);
        rig.controller->SetPlayheadTick(300 * kBar);
        rig.controller->CatchUp();
        QVERIFY(EntryOf(*rig.controller, "CUT8").drawnBy == nullptr);
        QCOMPARE(RowsHoldExactlyTheItems(*rig.controller, *rig.timeline), std::string());
        rig.timeline->setParentItem(nullptr);
    }
};

QTEST_MAIN(TestTimelineWindow)
#include "test_timeline_window.moc"
