#include "app/graphics_warm_up.h"

#include "app/window_context.h"

#include <QBuffer>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>

#include <malloc.h>
#include <utility>

namespace vemo::qt {
namespace {

// The warm-up that has not been waited for yet; read and written on the GUI thread only.
GraphicsWarmUp* running = nullptr;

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

// Watches the window that claimed the context until it is first exposed, and hands the context over
// just before Qt Quick starts rendering it.
class GraphicsWarmUp::ContextHandOver : public QObject {
public:
    explicit ContextHandOver(QQuickWindow& window) : QObject(&window), window(window)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window && event->type() == QEvent::Expose && window.isExposed()) {
            window.removeEventFilter(this);
            deleteLater();
            HandOverContext(window);
        }
        return false;
    }

private:
    QQuickWindow& window;
};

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
    if (running == nullptr || running->contextClaimed || window.isExposed() || window.isSceneGraphInitialized())
        return;
    running->contextClaimed = true;
    new ContextHandOver(window);
}

void GraphicsWarmUp::HandOverContext(QQuickWindow& window)
{
    if (running == nullptr)
        return;
    GraphicsWarmUp& warmUp = *running;
    warmUp.Wait();
    GiveContext(window, std::move(warmUp.context), warmUp.contextFormat);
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
        std::unique_ptr<QOpenGLContext> made = MakeWindowContext(contextFormat);
        if (!made)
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
