#include "app/graphics_warm_up.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QOpenGLContext>
#include <QQuickGraphicsDevice>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>

#include <malloc.h>
#include <utility>

namespace vemo::qt {
namespace {

// The warm-up that has not been waited for yet; read and written on the GUI thread only.
GraphicsWarmUp* running = nullptr;

// The surface format Qt Quick asks for its windows when neither the environment nor the program
// changes it: the default format with a 24-bit depth and an 8-bit stencil buffer, double-buffered.
QSurfaceFormat QuickWindowFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    if (format.depthBufferSize() == -1)
        format.setDepthBufferSize(24);
    if (format.stencilBufferSize() == -1)
        format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

// A context is made ahead only for the plain case; any setting that changes the windows' format
// leaves the render thread to make its own.
bool WindowFormatIsPlain()
{
    return !QQuickWindow::hasDefaultAlphaBuffer() && qEnvironmentVariableIsEmpty("QSG_NO_DEPTH_BUFFER")
           && qEnvironmentVariableIsEmpty("QSG_NO_STENCIL_BUFFER") && qEnvironmentVariableIsEmpty("QSG_OPENGL_DEBUG")
           && qEnvironmentVariableIsEmpty("QSG_NO_VSYNC");
}

// What the first window needs of the GUI thread, prepared while that thread would otherwise wait for
// the driver: the default family's faces at the sizes the windows' text mostly uses (Qt keeps its
// fonts per thread), and the plugins of the image formats the windows show.
void PrepareGuiThread()
{
    for (const auto& [pixelSize, bold] : {std::pair{14, false}, std::pair{14, true}, std::pair{11, false}}) {
        QFont font;
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        static_cast<void>(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Tol|brin 0123")));
    }
    static_cast<void>(QImageReader::supportedImageFormats());
    for (const char* format : {"svg", "jpeg"}) {
        QBuffer nothing;
        QImageReader reader(&nothing, format);
        static_cast<void>(reader.canRead());
    }
}

} // namespace

GraphicsWarmUp::GraphicsWarmUp()
{
    if (QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL)
        Start([] { QOpenGLContext::supportsThreadedOpenGL(); }, WindowFormatIsPlain());
}

GraphicsWarmUp::GraphicsWarmUp(std::function<void()> job)
{
    Start(std::move(job), false);
}

GraphicsWarmUp::~GraphicsWarmUp()
{
    Wait();
}

void GraphicsWarmUp::WaitForWindows()
{
    if (running != nullptr)
        running->WaitForDriver();
}

void GraphicsWarmUp::EquipWindow(QQuickWindow& window)
{
    if (running == nullptr || window.isExposed() || window.isSceneGraphInitialized())
        return;
    const QSurfaceFormat madeFor = running->contextFormat;
    std::unique_ptr<QOpenGLContext> made = running->TakeContext();
    if (!made || window.requestedFormat() != madeFor)
        return;
    // The context belongs to the GUI thread and is made current on the window's render thread.
    QCoreApplication::setAttribute(Qt::AA_DontCheckOpenGLContextThreadAffinity);
    window.setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(made.get()));
    // Deleted with the window, after its render thread has let go of it.
    made.release()->setParent(&window);
}

void GraphicsWarmUp::Start(std::function<void()> driverJob, bool makeContext)
{
    driverLoadedFuture = driverLoaded.get_future().share();
    if (makeContext)
        contextFormat = QuickWindowFormat();
    QThread* guiThread = QThread::currentThread();
    thread = std::thread([this, job = std::move(driverJob), makeContext, guiThread] {
        job();
        driverLoaded.set_value();
        if (!makeContext || !QOpenGLContext::supportsThreadedOpenGL())
            return;
        auto made = std::make_unique<QOpenGLContext>();
        made->setFormat(contextFormat);
        if (!made->create())
            return;
        made->moveToThread(guiThread);
        context = std::move(made);
    });
    running = this;
}

void GraphicsWarmUp::WaitForDriver()
{
    if (!guiThreadPrepared) {
        guiThreadPrepared = true;
        PrepareGuiThread();
    }
    if (driverLoadedFuture.valid())
        driverLoadedFuture.wait();
}

std::unique_ptr<QOpenGLContext> GraphicsWarmUp::TakeContext()
{
    Wait();
    return std::move(context);
}

void GraphicsWarmUp::Wait()
{
    if (!thread.joinable())
        return;
    thread.join();
    if (running == this)
        running = nullptr;
    // The driver's start-up allocations were made and freed in the warm-up thread's own heap arena;
    // hand those pages back rather than keep them resident.
    malloc_trim(0);
}

} // namespace vemo::qt
