/*
 * Holds what the timeline benchmark's processes share: the three songs, a microsecond timer, a
 * reader of the process's resident memory, and Rig, which writes the songs as a show, builds the
 * engine over it, loads TimeLine.qml into a shown window and only then creates the
 * TimelineController over that document. Rig::Switch and Rig::Zoom drive the controller, and
 * WaitForFrames runs a local event loop until the window has swapped frames.
 */
#include "timeline_rig.h"

#include "window_graphics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace bench::timeline {

std::vector<SongSpec> Songs()
{
    return {{"1", kBars, [](CL::SongDocument& events) { FillEveryKind(events, kBars, 25); }},
            ShortSong(kShortSong),
            {"3", kBars, [](CL::SongDocument& events) { FillEveryKind(events, kBars, 250); }}};
}

// Measured on the steady clock, so a change of the system clock during `work` does not alter the
// result.
double Micros(const std::function<void()>& work)
{
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
}

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    // Reads whitespace-separated tokens until "VmRSS:"; the token after it is the count in kB, and
    // 0 comes back when the file cannot be read or has no such field.
    while (status >> field) {
        if (field == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return 0;
}

Rig::Rig(const QTemporaryDir& root)
    : engine(MakeEngine(WriteShow(root, Songs())))
    , showManager(std::make_shared<vemo::ShowManager>(engine))
    , editModel(std::make_shared<vemo::qt::EditModel>(showManager, true))
{
    qml.addImportPath("qrc:/qt/qml");
    window.resize(1366, 270);
    // A direct connection runs the lambda on the render thread as the scene graph starts, where
    // the graphics context is current.
    QObject::connect(
        &window, &QQuickWindow::sceneGraphInitialized, &window,
        [this] { graphics = bench::WindowGraphics(window); },
        Qt::DirectConnection);
    QQmlComponent component(&qml, QUrl("qrc:/qt/qml/com/quorvane/musical_ui/qml/TimeLine.qml"));
    document.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!document) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return;
    }
    document->setParentItem(window.contentItem());
    document->setSize({1366, 270});
    window.show();
    QElapsedTimer waited;
    waited.start();
    // Waits at most 10 s for the window to be exposed, handling events in 50 ms slices; the
    // controller is created whether or not it was.
    while (!window.isExposed() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    timeline = std::make_unique<vemo::qt::TimelineController>(&qml, document.get(), engine, showManager, editModel,
                                                              true, permissions, true, true);
}

Rig::~Rig()
{
    // The controller goes first and its deferred deletions are delivered while the document,
    // window and engine it uses still exist.
    timeline.reset();
    DeliverDeferredDeletes();
}

double Rig::Switch(const std::string& song)
{
    // The engine's load and the draining of its probe stay outside the lambda, so only the
    // timeline's load and the deletions it caused are timed.
    engine->LoadSong(song);
    engine->Probe().Drain();
    return Micros([&] {
        timeline->LoadSong(song);
        DeliverDeferredDeletes();
    });
}

void Rig::CatchUp()
{
    timeline->Ruler().CatchUp();
    timeline->CatchUp();
}

void Rig::Zoom(double scale)
{
    document->setProperty("viewScale", scale);
    CatchUp();
    DeliverDeferredDeletes();
}

std::string Rig::Graphics() const
{
    // The name caught on the render thread comes first; without it, the window is asked now if it
    // has a renderer, else "none".
    if (!graphics.empty())
        return graphics;
    return window.rendererInterface() != nullptr ? bench::WindowGraphics(window) : "none";
}

bool WaitForFrames(QQuickWindow& window, int count)
{
    QEventLoop loop;
    int swapped = 0;
    // The connection's context is `loop`, so it ends with the loop and the lambda never touches
    // `swapped` after return; exec gives 0 on quit and 1 from the 10 s timer.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (++swapped >= count)
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

} // namespace bench::timeline
