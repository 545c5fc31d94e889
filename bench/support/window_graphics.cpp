/*
 * Names what a Quick window draws with: software, or the renderer string of the current OpenGL
 * context.
 */
#include "window_graphics.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace bench {

std::string WindowGraphics(const QQuickWindow& window)
{
    if (window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        return "software";
    // Only the context current on the calling thread is read.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr)
        return "another graphics API";
    return std::string("OpenGL, ") + reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
}

} // namespace bench
