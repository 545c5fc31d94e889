#include "app/graphics_warm_up.h"

#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <malloc.h>

#include <utility>

namespace vemo::qt {
namespace {

// The warm-up that has not been waited for yet; read and written on the GUI thread only.
GraphicsWarmUp* running = nullptr;

} // namespace

GraphicsWarmUp::GraphicsWarmUp()
{
    if (QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL)
        Start([] { QOpenGLContext::supportsThreadedOpenGL(); });
}

GraphicsWarmUp::GraphicsWarmUp(std::function<void()> job)
{
    Start(std::move(job));
}

GraphicsWarmUp::~GraphicsWarmUp()
{
    Wait();
}

void GraphicsWarmUp::WaitForWindows()
{
    if (running != nullptr)
        running->Wait();
}

void GraphicsWarmUp::Start(std::function<void()> job)
{
    thread = std::thread(std::move(job));
    running = this;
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
