#pragma once

#include <QSurfaceFormat>

#include <memory>

class QOpenGLContext;
class QQuickWindow;

namespace vemo::qt {

// The surface format Qt Quick asks for its windows when neither the environment nor the program
// changes it: the default format with a 24-bit depth and an 8-bit stencil buffer, double-buffered.
QSurfaceFormat QuickWindowFormat();

// Whether the windows ask for exactly QuickWindowFormat(): no alpha buffer, and no setting in the
// environment that changes their buffers, debugging or swap interval.
bool WindowFormatIsPlain();

// An OpenGL context for a window of the given format, made on the calling thread, with one triangle
// drawn off screen: a driver initialises its drawing path on a context's first draw (a software
// rasteriser compiles its triangle setup then), which this takes off the window's first frame.
// Null where the context cannot be made.
std::unique_ptr<QOpenGLContext> MakeWindowContext(const QSurfaceFormat& format);

// Lets the window render with the context from its first frame on, if the context was made for the
// window's format; the window then owns it. Called on the GUI thread before the window is exposed.
void GiveContext(QQuickWindow& window, std::unique_ptr<QOpenGLContext> context, const QSurfaceFormat& madeFor);

} // namespace vemo::qt
