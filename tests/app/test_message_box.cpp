#include "app/message_box.h"

#include <vemo_test/qml_engine.h>

#include <QQuickItem>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Turns the mouse wheel over the middle of `view` along `direction` a notch at a time, each once the
// scrolling before it has stopped, as a user does, until `area` says `atEnd`; false when it never does.
bool WheelToTheEnd(QQuickView& view, const QQuickItem& area, QPoint direction, const char* atEnd)
{
    const QPointF middle(view.width() / 2.0, view.height() / 2.0);
    for (int notch = 0; notch < 200; ++notch) {
        if (area.property(atEnd).toBool())
            return true;
        QWheelEvent wheel(middle, view.mapToGlobal(middle), {}, direction * 120, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // A second apart: the area takes the notches of one turn together.
        wheel.setTimestamp(static_cast<ulong>(notch + 1) * 1000);
        QCoreApplication::sendEvent(&view, &wheel);
        if (!QTest::qWaitFor([&area] { return !area.property("moving").toBool(); },
                             vemo::testing::kLoadedMachineWaitMs))
            return false;
    }
    return false;
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    void eachReportOpensItsOwnWindow()
    {
        QPointer<QQuickView> first = vemo::qt::OpenMessageBox("Click edits were modified.");
        QPointer<QQuickView> second = vemo::qt::OpenMessageBox("Tempo scale warning\nsecond line");
        QVERIFY(first && second);
        QVERIFY(first != second);
        QVERIFY(first->engine() != second->engine());
        for (const auto& [view, text] : {std::pair{first, QString("Click edits were modified.")},
                                         std::pair{second, QString("Tempo scale warning\nsecond line")}}) {
            QCOMPARE(view->status(), QQuickView::Ready);
            QVERIFY(view->isVisible());
            QCOMPARE(view->size(), QSize(500, 500));
            QCOMPARE(view->title(), QString());
            QCOMPARE(view->rootObject()->property("text").toString(), text);
        }

        first->close();
        QVERIFY(first);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(second);
        QVERIFY(second->isVisible());
        delete second;
    }

    // A report longer and wider than the window, as a large show's load gives, keeps the window's size
    // and scrolls by the wheel to its last line and the end of its longest line.
    void aLongReportScrollsToItsEnd()
    {
        QStringList lines;
        for (int line = 1; line <= 80; ++line)
            lines << QString("Bar %1: the click edit was modified").arg(line);
        lines[40] += QString(" and so on").repeated(40);
        const std::unique_ptr<QQuickView> view(vemo::qt::OpenMessageBox(lines.join('\n').toStdString()));
        QVERIFY(QTest::qWaitForWindowExposed(view.get(), vemo::testing::kLoadedMachineWaitMs));
        QCOMPARE(view->size(), QSize(500, 500));
        auto* area = view->rootObject()->findChild<QQuickItem*>("reportArea");
        QVERIFY(area != nullptr);
        // The whole report lies in the scrolled area, which the scroll bars leave within the window.
        QVERIFY(area->property("contentHeight").toDouble() > 80 * 10.0);
        QVERIFY(area->property("contentWidth").toDouble() > 1000.0);
        QVERIFY(area->width() < 500 && area->height() < 500);
        for (const char* bar : {"verticalBar", "horizontalBar"})
            QVERIFY(view->rootObject()->findChild<QQuickItem*>(bar)->isVisible());
        QVERIFY(area->property("atYBeginning").toBool() && area->property("atXBeginning").toBool());

        QVERIFY(WheelToTheEnd(*view, *area, QPoint(0, -1), "atYEnd"));
        QVERIFY(WheelToTheEnd(*view, *area, QPoint(-1, 0), "atXEnd"));
        QCOMPARE(view->size(), QSize(500, 500));
    }

    // A report that fits shows no scroll bar and takes the whole page.
    void aShortReportShowsNoScrollBar()
    {
        const std::unique_ptr<QQuickView> view(vemo::qt::OpenMessageBox("Click edits were modified."));
        auto* area = view->rootObject()->findChild<QQuickItem*>("reportArea");
        QVERIFY(area != nullptr);
        QCOMPARE(QSizeF(area->width(), area->height()), QSizeF(500, 500));
        for (const char* bar : {"verticalBar", "horizontalBar"})
            QVERIFY(!view->rootObject()->findChild<QQuickItem*>(bar)->isVisible());
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"
