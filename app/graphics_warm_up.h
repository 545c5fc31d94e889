#pragma once

#include <QSurfaceFormat>

#include <functional>
#include <future>
#include <memory>
#include <thread>

class QOpenGLContext;
class QQuickWindow;

namespace vemo::qt {

// Loading the OpenGL driver is the largest single part of opening the first window: the driver, and a
// software driver's whole shader compiler with it, is mapped, relocated and initialised when Qt first
// asks whether OpenGL can run on a render thread. A GraphicsWarmUp asks that question on a thread of
// its own, so that the driver loads while the launcher checks the show and the main window's documents
// are read. Every window waits for the driver first (WaitForWindows): until then the GUI thread leaves
// the platform's OpenGL integration to the warm-up thread alone.
//
// Where Qt Quick renders on a thread of its own, the warm-up then makes the OpenGL context of the first
// window, and draws with it once, while that window's items are made; the window takes the context
// over when it is first exposed (EquipWindow), so that its render thread neither makes one nor pays
// for the driver's first draw before its first frame.
//
// Made on the GUI thread once the application object exists, and gone before it goes.
class GraphicsWarmUp {
public:
    // Loads the OpenGL driver, when Qt Quick is to draw with OpenGL; otherwise does nothing.
    GraphicsWarmUp();
    // Runs the given job in the driver load's place (and makes no context).
    explicit GraphicsWarmUp(std::function<void()> job);
    ~GraphicsWarmUp();
    GraphicsWarmUp(const GraphicsWarmUp&) = delete;
    GraphicsWarmUp& operator=(const GraphicsWarmUp&) = delete;

    // Waits for the running warm-up, if any, to have loaded the driver. The first call uses the wait:
    // it loads the font faces and image plugins the first window needs on the GUI thread beforehand.
    // Called on the GUI thread before a window is made.
    static void WaitForWindows();

    // Claims the context the running warm-up makes for the first window, for a window that has not been
    // exposed yet: the window takes it over on its first exposure, if the context suits its surface
    // format, and owns it from then on. Only the first window made after the warm-up gets one. Called
    // on the GUI thread.
    static void EquipWindow(QQuickWindow& window);

private:
    class ContextHandOver;

    void Start(std::function<void()> driverJob, bool makeContext);
    void Wait();
    void WaitForDriver();
    static void HandOverContext(QQuickWindow& window);

    std::promise<void> driverLoaded;
    std::shared_future<void> driverLoadedFuture;
    // Written by the warm-up thread before it ends; read on the GUI thread after the join.
    std::unique_ptr<QOpenGLContext> context;
    QSurfaceFormat contextFormat;
    bool contextClaimed = false;
    bool guiThreadPrepared = false;
    std::thread thread;
};

} // namespace vemo::qt
