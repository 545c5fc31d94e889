#include "timeline/drawn_pixel_mask.h"

#include "timeline/drawn_pixels.h"

#include <QQuickWindow>

#include <cmath>

namespace vemo::qt {

namespace {

// How near an end of the masked item stands to an end of the drawn one to be that end, in units: the
// places of the items between them are held in single precision.
constexpr double kSameEnd = 1e-3;

} // namespace

DrawnPixelMask::DrawnPixelMask(QQuickItem* masked, const QQuickItem* drawn)
    : QObject(masked)
    , item(masked)
    , drawnItem(drawn)
{
    if (item != nullptr)
        item->setContainmentMask(this);
}

bool DrawnPixelMask::contains(const QPointF& point) const
{
    if (item == nullptr || point.y() < 0 || point.y() >= item->height())
        return false;
    // A pixel's worth of units past either end at the most, on any device pixel ratio of one or more.
    if (point.x() < -1 || point.x() >= item->width() + 1)
        return false;
    const QQuickWindow* window = item->window();
    if (window == nullptr)
        return point.x() >= 0 && point.x() < item->width();
    const double ratio = window->effectiveDevicePixelRatio();
    const bool software = DrawsInSoftware(*window);
    double left = PlaceAsDrawn(item, software).x();
    double right = EdgeAsDrawn(left, item->width(), software);
    if (drawnItem != nullptr && drawnItem != item) {
        const double drawnLeft = PlaceAsDrawn(drawnItem, software).x();
        const double drawnRight = EdgeAsDrawn(drawnLeft, drawnItem->width(), software);
        const auto onDrawnEnd = [drawnLeft, drawnRight](double end) {
            for (const double drawnEnd : {drawnLeft, drawnRight}) {
                if (std::abs(end - drawnEnd) < kSameEnd)
                    return drawnEnd;
            }
            return end;
        };
        left = onDrawnEnd(left);
        right = onDrawnEnd(right);
    }
    // The device pixel the pointer is on: a pointer reports the corner of its pixel, which a division
    // by the ratio may leave a hair short of it.
    const int pixel = static_cast<int>(std::floor(item->mapToScene(point).x() * ratio + 1e-6));
    return pixel >= FirstColumnPast(left, ratio, software) && pixel < FirstColumnPast(right, ratio, software);
}

} // namespace vemo::qt
