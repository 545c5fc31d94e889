// The graphics warm-up runs beside the start-up, and every window waits for it.
#include "app/graphics_warm_up.h"
#include "app/message_box.h"
#include "app/qml_controller.h"

#include <vemo_test/qml_engine.h>

#include <QOpenGLContext>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using vemo::qt::GraphicsWarmUp;
using vemo::qt::QmlController;

namespace {

// A warm-up job that takes a while and says when it has ended.
struct SlowJob {
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);

    std::function<void()> Job() const
    {
        return [ended = ended] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            *ended = true;
        };
    }
};

// The OpenGL context a window renders with, once it has drawn.
QOpenGLContext* RenderingContext(QQuickWindow& window)
{
    QSGRendererInterface* renderer = window.rendererInterface();
    return renderer == nullptr ? nullptr
                               : static_cast<QOpenGLContext*>(
                                     renderer->getResource(&window, QSGRendererInterface::OpenGLContextResource));
}

void ShowAndWaitForFrame(QQuickWindow& window)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(swapped.count() > 0);
}

} // namespace

class TestGraphicsWarmUp : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        vemo::testing::DeliverDeferredDeletes();
    }

    void aDocumentWindowWaitsForTheWarmUp()
    {
        const SlowJob slow;
        const GraphicsWarmUp warmUp(slow.Job());
        auto engine = vemo::testing::MakeQmlEngine();
        const QmlController window(engine.get(), QUrl("qrc:/test_qml/WindowRoot.qml"), nullptr, true, {});
        QVERIFY(*slow.ended);
        QVERIFY(qobject_cast<QQuickWindow*>(const_cast<QmlController&>(window).QmlObject()) != nullptr);
    }

    void aMessageBoxWaitsForTheWarmUp()
    {
        const SlowJob slow;
        const GraphicsWarmUp warmUp(slow.Job());
        const std::unique_ptr<QQuickView> view(vemo::qt::OpenMessageBox("Click edits were modified."));
        QVERIFY(*slow.ended);
        QVERIFY(view != nullptr);
    }

    // A run that ends before its first window still ends the warm-up's thread cleanly.
    void theWarmUpEndsWithItsOwner()
    {
        const SlowJob slow;
        {
            const GraphicsWarmUp warmUp(slow.Job());
        }
        QVERIFY(*slow.ended);
        GraphicsWarmUp::WaitForWindows();
    }

    // The program's own warm-up, with whatever the platform draws: a window made after it shows and
    // draws its first frame. Where it draws with OpenGL on a render thread, it draws with the context
    // the warm-up made for it, and owns it.
    void theProgramsWarmUpLeavesWindowsDrawing()
    {
        const GraphicsWarmUp warmUp;
        auto engine = vemo::testing::MakeQmlEngine();
        QmlController controller(engine.get(), QUrl("qrc:/test_qml/WindowRoot.qml"), nullptr, true, {});
        auto* window = qobject_cast<QQuickWindow*>(controller.QmlObject());
        QVERIFY(window != nullptr);
        ShowAndWaitForFrame(*window);
        // The warm-up's own drawing leaves nothing behind in what the window draws.
        QCOMPARE(window->grabWindow().pixelColor(20, 20), QColor("#336699"));
        if (RenderingContext(*window) != nullptr && QOpenGLContext::supportsThreadedOpenGL()) {
            auto* made = window->findChild<QOpenGLContext*>(QString(), Qt::FindDirectChildrenOnly);
            QVERIFY(made != nullptr);
            QCOMPARE(RenderingContext(*window), made);
        }
    }

    // A window that asks for another surface format than the one the context was made for makes its
    // own context; the next window gets none either.
    void aWindowOfAnotherFormatMakesItsOwnContext()
    {
        const GraphicsWarmUp warmUp;
        QQuickWindow window;
        QSurfaceFormat format = window.requestedFormat();
        format.setAlphaBufferSize(8);
        window.setFormat(format);
        window.resize(40, 40);
        GraphicsWarmUp::WaitForWindows();
        GraphicsWarmUp::EquipWindow(window);
        ShowAndWaitForFrame(window);
        QVERIFY(window.findChild<QOpenGLContext*>(QString(), Qt::FindDirectChildrenOnly) == nullptr);

        QQuickWindow next;
        next.resize(40, 40);
        GraphicsWarmUp::EquipWindow(next);
        ShowAndWaitForFrame(next);
        QVERIFY(next.findChild<QOpenGLContext*>(QString(), Qt::FindDirectChildrenOnly) == nullptr);
    }
};

QTEST_MAIN(TestGraphicsWarmUp)
#include "test_graphics_warm_up.moc"
