/*
 * Computes item places and device-pixel columns as drawn: positions are summed up the parent chain
 * and rounded to single precision unless the window renders in software, then mapped to
 * device-pixel columns.
 */
#include "timeline/drawn_pixels.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cmath>

namespace vemo::qt {

double AsSingle(double value)
{
    // Kept in memory on the way: the optimiser may otherwise keep the double and drop the rounding.
    const volatile float held = static_cast<float>(value);
    return held;
}

QPointF AddAsDrawn(QPointF place, QPointF within, bool software)
{
    const QPointF held(AsSingle(within.x()), AsSingle(within.y()));
    if (software)
        return place + held;
    return {AsSingle(AsSingle(place.x()) + held.x()), AsSingle(AsSingle(place.y()) + held.y())};
}

QPointF PlaceAsDrawn(const QQuickItem* item, bool software)
{
    // The chain ends at a null parent, whose place is the origin.
    return item == nullptr ? QPointF()
                           : AddAsDrawn(PlaceAsDrawn(item->parentItem(), software), item->position(), software);
}

double EdgeAsDrawn(double place, double local, bool software)
{
    return software ? place + local : AsSingle(AsSingle(place) + AsSingle(local));
}

double DevicePlace(double scene, double ratio, bool software)
{
    // Outside software rendering, places are kept to a 256th of a device pixel.
    return software ? scene * ratio : std::round(scene * ratio * 256) / 256;
}

int FirstColumnPast(double scene, double ratio, bool software)
{
    const double at = DevicePlace(scene, ratio, software);
    // Halves round differently: a device place of 2.5 gives column 3 in software and column 2
    // otherwise.
    return software ? qRound(at) : static_cast<int>(std::ceil(at - 0.5));
}

bool DrawsInSoftware(const QQuickWindow& window)
{
    return window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

} // namespace vemo::qt
