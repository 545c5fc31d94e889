// The timeline in a shown window: what the window's own frames make of it, read from its items.
#include "timeline_rig.h"

#include "timeline/bars_beats_view_controller.h"

#include <QQuickWindow>
#include <QtTest>

#include <map>
#include <tuple>

using namespace timelinetest;
using vemo::qt::RulerLine;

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
        QVERIFY(QTest::qWaitForWindowExposed(&window));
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
};

QTEST_MAIN(TestTimelineWindow)
#include "test_timeline_window.moc"
