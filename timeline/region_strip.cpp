#include "timeline/region_strip.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vemo::qt {

namespace {

// The width of a region's handles.
constexpr double kHandleWidth = 3.0;

// The fewest whole units at least `pixels` device pixels long that span whole device pixels, so that
// the strip's image is not scaled (else the fewest at least that long).
double WholeUnitsSpanning(int pixels, double ratio)
{
    const double least = std::ceil(pixels / ratio - 1e-9);
    for (double units = least; units < least + 64; ++units) {
        const double spanned = units * ratio;
        if (std::abs(spanned - std::round(spanned)) < 1e-6)
            return units;
    }
    return least;
}

// A place within an item, added to the item's place in the scene as a transform node adds it: in single
// precision, as its matrix holds both.
QPointF AddAsDrawn(QPointF place, QPointF within)
{
    return {static_cast<float>(place.x()) + static_cast<float>(within.x()),
            static_cast<float>(place.y()) + static_cast<float>(within.y())};
}

// An item's place in the scene as the scene graph adds it up, from the window's content item down. An edge
// that falls half-way between two device pixels is then rounded as the renderer rounds it.
QPointF PlaceAsDrawn(const QQuickItem* item)
{
    return item == nullptr ? QPointF() : AddAsDrawn(PlaceAsDrawn(item->parentItem()), item->position());
}

} // namespace

RegionStrip::RegionStrip(QQuickItem* stripRow)
    : row(stripRow)
{
    QQuickItem* rows = row == nullptr ? nullptr : row->parentItem();
    if (rows == nullptr || rows->parentItem() == nullptr)
        return;
    setParentItem(rows->parentItem());
    stackBefore(rows);
    setAntialiasing(false);
    // The image lands on the window's device pixels one to one: no filtering.
    setSmooth(false);
    // The rows' column places and sizes the row in its own polish, which may come after the strip's.
    for (const auto changed : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                               &QQuickItem::heightChanged})
        connect(row, changed, this, &RegionStrip::Refresh);
    // A hidden row is left as it was read: what changed while it was hidden shows with it.
    connect(row, &QQuickItem::visibleChanged, this, &RegionStrip::Refresh);
    connect(this, &QQuickItem::visibleChanged, this, &RegionStrip::Refresh);
    polish();
}

void RegionStrip::Refresh()
{
    polish();
}

void RegionStrip::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemDevicePixelRatioHasChanged)
        polish();
    QQuickPaintedItem::itemChange(change, value);
}

std::optional<RegionStrip::Placement> RegionStrip::Place() const
{
    QQuickItem* parent = parentItem();
    QQuickWindow* shownIn = window();
    if (row == nullptr || parent == nullptr || shownIn == nullptr || shownIn->width() <= 0)
        return std::nullopt;
    const QRectF inScene = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    const double top = std::max(inScene.top(), 0.0);
    const double bottom = std::min(inScene.bottom(), static_cast<double>(shownIn->height()));
    if (bottom <= top)
        return std::nullopt;
    Placement placement;
    placement.ratio = shownIn->effectiveDevicePixelRatio();
    placement.software = shownIn->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    const double ratio = placement.ratio;
    const int deviceTop = static_cast<int>(std::floor(top * ratio));
    const int deviceBottom = static_cast<int>(std::ceil(bottom * ratio));
    const int deviceRight = static_cast<int>(std::ceil(shownIn->width() * ratio));
    placement.devicePixel = QPoint(0, deviceTop);
    placement.rect = QRectF(parent->mapFromScene(QPointF(0, deviceTop / ratio)),
                            QSizeF(WholeUnitsSpanning(deviceRight, ratio),
                                   WholeUnitsSpanning(deviceBottom - deviceTop, ratio)));
    return placement;
}

const RegionStrip::RegionProperties* RegionStrip::PropertiesOf(const QQuickItem& region)
{
    const QMetaObject* type = region.metaObject();
    auto known = properties.find(type);
    if (known == properties.end()) {
        const auto named = [type](const char* name) { return type->property(type->indexOfProperty(name)); };
        RegionProperties found{named("drawsItself"), named("baseColor"), named("radius"), named("markColor")};
        const bool region = found.drawsItself.isValid() && found.baseColor.isValid() && found.radius.isValid()
                            && found.markColor.isValid();
        known = properties.emplace(type, region ? std::optional(found) : std::nullopt).first;
    }
    return known->second ? &*known->second : nullptr;
}

void RegionStrip::updatePolish()
{
    // A hidden row hides all its regions: read, it would seem to hold none.
    if (row != nullptr && (!row->isVisible() || !isVisible()))
        return;
    const std::optional<Placement> placement = Place();
    if (!placement) {
        setSize(QSizeF());
        if (!parts.empty()) {
            parts.clear();
            update();
        }
        return;
    }
    std::vector<std::pair<double, Part>> found;
    const QRectF area(QPointF(0, 0), placement->rect.size());
    const QPointF stripInScene = QPointF(placement->devicePixel) / placement->ratio;
    const QPointF rowInScene = row->mapToScene(QPointF(0, 0));
    const QPointF rowAsDrawn = PlaceAsDrawn(row);
    for (QQuickItem* region : row->childItems()) {
        // The row is shown: a region is as visible as it is itself.
        if (!region->isVisible())
            continue;
        const RegionProperties* read = PropertiesOf(*region);
        if (read == nullptr || read->drawsItself.read(region).toBool())
            continue;
        const QRectF local(0, 0, region->width(), region->height());
        const QPointF inScene = rowInScene + region->position();
        const QPointF offset = inScene - stripInScene;
        if (!local.translated(offset).intersects(area))
            continue;
        Part part = Outline(*region, AddAsDrawn(rowAsDrawn, region->position()), offset,
                            read->radius.read(region).toDouble(), *placement);
        part.color = read->baseColor.read(region).value<QColor>();
        part.opacity = region->opacity();
        part.marks = read->markColor.read(region).value<QColor>();
        found.push_back({region->z(), part});
    }
    // The row's own order: by z, and in child order where z is level.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Part> now;
    now.reserve(found.size());
    for (auto& [z, part] : found)
        now.push_back(part);
    Crop(now, *placement);
    if (now == parts)
        return;
    parts = std::move(now);
    update();
}

void RegionStrip::Crop(std::vector<Part>& drawn, const Placement& placement)
{
    // The device pixels of the window's width that the parts cover.
    const double ratio = placement.ratio;
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    for (const Part& part : drawn) {
        const double scale = part.inPixels ? 1.0 : ratio;
        left = std::min(left, static_cast<int>(std::floor(part.outer.left() * scale)));
        right = std::max(right, static_cast<int>(std::ceil(part.outer.right() * scale)));
    }
    left = std::max(left, 0);
    right = std::min(right, static_cast<int>(std::round(placement.rect.width() * ratio)));
    if (right <= left) {
        drawn.clear();
        setSize(QSizeF());
        return;
    }
    for (Part& part : drawn) {
        const double shift = part.inPixels ? left : left / ratio;
        part.outer.translate(-shift, 0);
        if (!part.inner.isEmpty())
            part.inner.translate(-shift, 0);
    }
    const QPoint devicePixel = placement.devicePixel + QPoint(left, 0);
    setPosition(parentItem()->mapFromScene(QPointF(devicePixel) / ratio));
    setSize(QSizeF(WholeUnitsSpanning(right - left, ratio), placement.rect.height()));
}

RegionStrip::Part RegionStrip::Outline(const QQuickItem& region, QPointF inScene, QPointF inStrip, double radius,
                                      const Placement& placement)
{
    Part part;
    part.smooth = region.antialiasing();
    const QSizeF size(region.width(), region.height());
    if (part.smooth && !placement.software) {
        // The graphics hardware smooths the edges of the exact outline, as the painter does.
        part.outer = QRectF(inStrip, size);
        part.inner = part.outer.adjusted(1, 1, -1, -1);
        part.radius = std::min(radius, std::min(size.width(), size.height()) / 2);
        part.innerRadius = std::max(0.0, part.radius - 1);
        part.handleWidth = kHandleWidth;
        return part;
    }
    // An edge's place in the strip's image: the first pixel past it. Qt's software renderer rounds the
    // edges of its fills to the nearest device pixel. The graphics hardware places a vertex on a 256th
    // of a pixel and fills the pixels whose centres lie within a shape, a centre on the shape's left
    // edge or on its bottom edge (OpenGL counts rows from the bottom) counting as within.
    const double ratio = placement.ratio;
    const auto device = [ratio, &placement](double scene) {
        return placement.software ? scene * ratio : std::round(scene * ratio * 256) / 256;
    };
    const auto pixelX = [&placement, &device](double scene) {
        const double at = device(scene);
        return (placement.software ? qRound(at) : static_cast<int>(std::ceil(at - 0.5))) - placement.devicePixel.x();
    };
    const auto pixelY = [&placement, &device](double scene) {
        const double at = device(scene);
        return (placement.software ? qRound(at) : static_cast<int>(std::floor(at - 0.5)) + 1)
               - placement.devicePixel.y();
    };
    // An edge of the region in the scene: the software renderer adds the region's place and the edge in
    // double precision, the hardware's vertices in single precision.
    const auto edge = [&placement](double place, double local) {
        return placement.software ? place + local
                                  : static_cast<double>(static_cast<float>(place) + static_cast<float>(local));
    };
    const auto pixels = [&](const QRectF& r) {
        return QRectF(QPointF(pixelX(edge(inScene.x(), r.left())), pixelY(edge(inScene.y(), r.top()))),
                      QPointF(pixelX(edge(inScene.x(), r.right())), pixelY(edge(inScene.y(), r.bottom()))));
    };
    part.inPixels = true;
    part.handleWidth = kHandleWidth * ratio;
    QRectF outer(QPointF(0, 0), size);
    double border = 1.0;
    if (placement.software) {
        // The software renderer draws a Rectangle on the whole units around it, its straight parts as
        // fills, and its corners with a whole radius.
        outer.setSize(QSizeF(std::ceil(size.width()), std::ceil(size.height())));
        if (part.smooth) {
            const double corner = std::floor(std::min(radius, std::min(outer.width(), outer.height()) / 2));
            part.radius = corner * ratio;
            part.innerRadius = std::max(0.0, corner - 1) * ratio;
        }
    } else {
        // The hardware's Rectangle rounds its border's width, to none when it would take more than half of
        // the rectangle's width or height.
        border = qRound(std::min(std::min(size.width(), size.height()) / 2, 1.0));
    }
    const QRectF inner = outer.marginsRemoved(QMarginsF(border, border, border, border));
    part.outer = pixels(outer);
    part.inner = inner.width() > 0 && inner.height() > 0 ? pixels(inner) : QRectF();
    return part;
}

namespace {

// A plain Rectangle without smoothing on whole pixels: its colour over `inner`, the border around it
// to the edges of `outer`; all border when `inner` is empty.
void PaintPlain(QPainter& painter, const QRect& outer, const QRect& inner, const QColor& color, const QColor& border)
{
    if (inner.isEmpty()) {
        painter.fillRect(outer, border);
        return;
    }
    const int innerBottom = inner.top() + inner.height();
    const int outerBottom = outer.top() + outer.height();
    const int innerRight = inner.left() + inner.width();
    const int outerRight = outer.left() + outer.width();
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), inner.top() - outer.top()), border);
    painter.fillRect(QRect(outer.left(), innerBottom, outer.width(), outerBottom - innerBottom), border);
    painter.fillRect(QRect(outer.left(), inner.top(), inner.left() - outer.left(), inner.height()), border);
    painter.fillRect(QRect(innerRight, inner.top(), outerRight - innerRight, inner.height()), border);
    painter.fillRect(inner, color);
}

// A smoothed Rectangle with rounded corners, as the scene graph draws one: the border's colour over
// `outer`, its own over `inner`, each edge smoothed into what lies under it, with the whole at the
// region's opacity. Drawn apart first, so that the colour is smoothed into the border and only the
// outline into what the region stands on; `toPixels` maps the outlines to the painter's pixels.
void PaintRounded(QPainter& painter, const QTransform& toPixels, const QRectF& outer, const QRectF& inner,
                  double radius, double innerRadius, const QColor& color, const QColor& border)
{
    const QRect box = toPixels.mapRect(outer).toAlignedRect().intersected(
        QRect(0, 0, painter.device()->width(), painter.device()->height()));
    if (box.isEmpty())
        return;
    QImage alone(box.size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    QPainter on(&alone);
    on.setRenderHint(QPainter::Antialiasing);
    on.setTransform(toPixels * QTransform::fromTranslate(-box.left(), -box.top()));
    QPainterPath outline;
    outline.addRoundedRect(outer, radius, radius);
    on.fillPath(outline, border);
    if (!inner.isEmpty()) {
        QPainterPath within;
        within.addRoundedRect(inner, innerRadius, innerRadius);
        on.fillPath(within, color);
    }
    on.end();
    const QTransform kept = painter.worldTransform();
    painter.setWorldTransform(painter.deviceTransform().inverted() * kept);
    painter.drawImage(box.topLeft(), alone);
    painter.setWorldTransform(kept);
}

} // namespace

void RegionStrip::paint(QPainter* painter)
{
    // The painter comes scaled from the strip's units to the window's device pixels.
    const QTransform units = painter->worldTransform();
    const QTransform pixels = painter->deviceTransform().inverted() * units;
    for (const Part& part : parts) {
        // As the region's Rectangle draws itself where the region stands, and its handles over it.
        painter->setWorldTransform(part.inPixels ? pixels : units);
        painter->setOpacity(part.opacity);
        painter->setRenderHint(QPainter::Antialiasing, part.smooth);
        const QColor border = part.color.lighter(110);
        if (!part.smooth) {
            PaintPlain(*painter, part.outer.toRect(), part.inner.toRect(), part.color, border);
            continue;
        }
        PaintRounded(*painter, painter->deviceTransform(), part.outer, part.inner, part.radius, part.innerRadius,
                     part.color, border);
        if (part.marks.alpha() != 0) {
            const double corner = std::min(part.radius, std::min(part.handleWidth, part.outer.height()) / 2);
            for (const double x : {part.outer.left(), part.outer.right() - part.handleWidth}) {
                QPainterPath mark;
                mark.addRoundedRect(QRectF(x, part.outer.top(), part.handleWidth, part.outer.height()), corner, corner);
                painter->fillPath(mark, part.marks);
            }
        }
    }
}

} // namespace vemo::qt
