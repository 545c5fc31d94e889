#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>

namespace vemo::qt {

// The containment mask of an item that takes the pointer for an item drawn around it (a handle's grip,
// a body): a press lands on it when the device pixel under the pointer is one the window would draw it
// on, unsmoothed, not merely when the point lies within its exact extent. Two items that touch share no
// device pixel: on the one between them, which shows one item's end, the pointer goes to that item. An
// end of the masked item that stands on an end of the drawn item is that end exactly, however the places
// of the items between them add up. Across the item, its exact extent.
class DrawnPixelMask : public QObject {
    Q_OBJECT

public:
    // Masks `masked`, which owns the mask, within `drawn` (or an item of its own).
    DrawnPixelMask(QQuickItem* masked, const QQuickItem* drawn);

    // `point` in the masked item's units.
    Q_INVOKABLE bool contains(const QPointF& point) const;

private:
    QPointer<QQuickItem> item;
    QPointer<const QQuickItem> drawnItem;
};

} // namespace vemo::qt
