#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>

namespace vemo::qt {

// The containment mask of an item that takes the pointer: a press lands on it when the device pixel
// under the pointer is one the window would draw the item on, unsmoothed, not merely when the point lies
// within its exact extent. Two items that touch share no device pixel: on the one between them, which
// shows one item's end, the pointer goes to that item. Across the item, its exact extent.
class DrawnPixelMask : public QObject {
    Q_OBJECT

public:
    // Masks `masked`, which owns the mask.
    explicit DrawnPixelMask(QQuickItem* masked);

    // `point` in the masked item's units.
    Q_INVOKABLE bool contains(const QPointF& point) const;

private:
    QPointer<QQuickItem> item;
};

} // namespace vemo::qt
