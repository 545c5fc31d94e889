#pragma once

#include <QPointF>

class QQuickItem;
class QQuickWindow;

namespace vemo::qt {

// Where the window's renderer draws an item without smoothing, on its device pixels: the sums it
// places items by, and the rounding of an edge to the first device pixel past it.

// `value` as single precision holds it.
double AsSingle(double value);

// A place within an item, added to the item's place in the scene as the scene graph adds it: each item's
// place is held in single precision by its transform node. The graphics hardware's renderer adds them up in
// single precision too, the software renderer in double precision.
QPointF AddAsDrawn(QPointF place, QPointF within, bool software);

// An item's place in the scene as the scene graph adds it up, from the window's content item down. An edge
// that falls half-way between two device pixels is then rounded as the renderer rounds it.
QPointF PlaceAsDrawn(const QQuickItem* item, bool software);

// An edge `local` units into an item whose own edge stands at `place` in the scene: the software renderer
// adds them in double precision, the hardware's vertices in single precision.
double EdgeAsDrawn(double place, double local, bool software);

// A place in the scene in the window's device pixels as the renderer takes it: the graphics hardware
// places a vertex on a 256th of a pixel.
double DevicePlace(double scene, double ratio, bool software);

// The first column of device pixels past a vertical edge at `scene`: Qt's software renderer rounds the
// edges of its fills to the nearest device pixel; the graphics hardware fills the pixels whose centres
// lie within a shape, a centre on its left edge counting as within.
int FirstColumnPast(double scene, double ratio, bool software);

// Whether `window` draws with Qt's software renderer.
bool DrawsInSoftware(const QQuickWindow& window);

} // namespace vemo::qt
