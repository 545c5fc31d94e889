#pragma once

#include <string>

class QQuickWindow;

namespace bench {

// What draws `window`: "software", or "OpenGL, " and the renderer OpenGL reports. Call it where the
// window draws (its render thread, at a frame), where OpenGL's context is current.
std::string WindowGraphics(const QQuickWindow& window);

} // namespace bench
