#pragma once

#include <QColor>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <unordered_map>
#include <vector>

namespace vemo::qt {

// Draws in one piece the regions of one row that do not draw themselves. Drawn one by one, each region
// is a node of the scene graph that every zoom step moves: far out Qt's software renderer spends most
// of a frame on the dirty area of every moved node, and on OpenGL the regions of a row make the
// largest batch the scene ever needs, which every pooled batch then grows to. The regions stay in
// their row for the pointer and their selection frame, and a region under the pointer draws itself.
//
// A region is a child item of the row, placed by its x and y alone, with a `drawsItself` property;
// when that is false, the strip draws it as the region's Rectangle would draw itself: its `baseColor`
// inside a one-pixel border of that colour lightened by 1.1, with its `radius` and smoothing, the
// marks of its handles (three pixels wide at either end, in its `markColor`), all at its opacity, in
// its row's stacking order. The strip stands under the row, covers the part of it inside the window,
// and reads the regions again before the frame that follows a Refresh.
class RegionStrip : public QQuickPaintedItem {
    Q_OBJECT

public:
    // Stands under `row`, in the item that holds the row's parent; nothing without those.
    explicit RegionStrip(QQuickItem* row);

    void paint(QPainter* painter) override;

public slots:
    // The row's regions or their places changed: read them again before the next frame.
    void Refresh();

protected:
    void updatePolish() override;

private:
    // One region as the strip draws it, in the strip's coordinates.
    struct Part {
        // The region's own rectangle (in whole pixels when drawn without smoothing), and where it lies
        // in the strip.
        QRectF rect;
        QPointF offset;
        QColor color;
        double opacity = 1.0;
        double radius = 0.0;
        bool smooth = false;
        // The marks of the handles at its two ends; transparent for none.
        QColor marks;
        bool operator==(const Part&) const = default;
    };

    // The properties the strip reads of a region, found once for each type of region.
    struct RegionProperties {
        QMetaProperty drawsItself;
        QMetaProperty baseColor;
        QMetaProperty radius;
        QMetaProperty markColor;
    };

    // The part of the row inside the window, in the parent's coordinates, at whole window pixels.
    QRectF Bounds() const;
    // The properties of `region`'s type; null when it is no region.
    const RegionProperties* PropertiesOf(const QQuickItem& region);

    QPointer<QQuickItem> row;
    std::vector<Part> parts;
    std::unordered_map<const QMetaObject*, std::optional<RegionProperties>> properties;
};

} // namespace vemo::qt
