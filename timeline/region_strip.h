#pragma once

#include <QColor>
#include <QImage>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <map>
#include <optional>
#include <tuple>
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
// its row's stacking order. A region without smoothing covers the device pixels the window's renderer
// would fill for it, at any device pixel ratio. The strip stands under the row, on the device pixels
// of the row's height and, across the window, of the regions it draws (a region may reach past either
// end of its row; nothing when it draws none), and
// reads the regions again before the frame that follows a Refresh, and whenever it or its row becomes
// visible: a hidden row is not read, so a region is judged by its own visibility.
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
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // One region as the strip draws it.
    struct Part {
        // Its outline and what lies within its border, in the strip's units, or in the pixels of the
        // strip's image when `inPixels`; `inner` is empty when the border covers it all.
        QRectF outer;
        QRectF inner;
        bool inPixels = false;
        bool smooth = false;
        // The radii of the outline's and the inner part's corners, in the same units.
        double radius = 0.0;
        double innerRadius = 0.0;
        // On the graphics hardware, where the handles' marks stand, in the same units: each handle is a
        // Rectangle of its own, a handle wide, at the region's left end and before its right end.
        QRectF leftMark;
        QRectF rightMark;
        // On the software renderer a smoothed region is painted the way that renderer paints a Rectangle
        // and its handles: their top left corners in the pixels of the strip's image, and the region's
        // size in whole units; `radius` is then in units.
        bool asSoftware = false;
        QPointF at;
        QPointF rightMarkAt;
        QSize units;
        QColor color;
        // The handles' marks; transparent for none.
        QColor marks;
        double opacity = 1.0;
        bool operator==(const Part&) const = default;
    };

    // Where the strip stands: in its parent's units, and the window's device pixel at its top left.
    struct Placement {
        QRectF rect;
        QPoint devicePixel;
        double ratio = 1.0;
        bool software = false;
    };

    // The properties the strip reads of a region, found once for each type of region.
    struct RegionProperties {
        QMetaProperty drawsItself;
        QMetaProperty baseColor;
        QMetaProperty radius;
        QMetaProperty markColor;
    };

    // The window's width by the row's height, on whole device pixels; empty when nothing of the row
    // is in the window.
    std::optional<Placement> Place() const;
    // Narrows the strip to the window's device pixels that `drawn` covers, and the parts with it: on
    // OpenGL every frame draws the whole strip, its transparent pixels too. No size, and no parts, when
    // they cover nothing of the window.
    void Crop(std::vector<Part>& drawn, const Placement& placement);
    // The properties of `region`'s type; null when it is no region.
    const RegionProperties* PropertiesOf(const QQuickItem& region);
    // The outline of `region`, whose top left stands at `inScene` in the scene and at `inStrip` in the
    // strip, with corners of `radius`, as the window's renderer draws it.
    static Part Outline(const QQuickItem& region, QPointF inScene, QPointF inStrip, double radius,
                        const Placement& placement);

    // The circle whose quarters are the corners of a smoothed region or handle painted as the software
    // renderer paints one, drawn once for each radius, border, colours and device pixel ratio.
    const QImage& Circle(int corner, double borderWidth, const QColor& color, const QColor& border, double ratio);

    QPointer<QQuickItem> row;
    std::vector<Part> parts;
    std::unordered_map<const QMetaObject*, std::optional<RegionProperties>> properties;
    using CircleKey = std::tuple<int, double, double, QRgb, QRgb>;
    static constexpr std::size_t kCirclesKept = 64;
    std::map<CircleKey, QImage> circles;
};

} // namespace vemo::qt
