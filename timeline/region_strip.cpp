#include "timeline/region_strip.h"

#include "timeline/drawn_pixels.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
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
    placement.software = DrawsInSoftware(*shownIn);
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
    const QPointF rowAsDrawn = PlaceAsDrawn(row, placement->software);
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
        Part part = Outline(*region, AddAsDrawn(rowAsDrawn, region->position(), placement->software), offset,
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
        part.leftMark.translate(-shift, 0);
        part.rightMark.translate(-shift, 0);
        part.at.rx() -= shift;
        part.rightMarkAt.rx() -= shift;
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
        part.leftMark = QRectF(inStrip, QSizeF(kHandleWidth, size.height()));
        part.rightMark = part.leftMark.translated(size.width() - kHandleWidth, 0);
        return part;
    }
    // An edge's place in the strip's image: the first pixel past it. Qt's software renderer rounds the
    // edges of its fills to the nearest device pixel. The graphics hardware places a vertex on a 256th
    // of a pixel and fills the pixels whose centres lie within a shape, a centre on the shape's left
    // edge or on its bottom edge (OpenGL counts rows from the bottom) counting as within.
    const double ratio = placement.ratio;
    const bool software = placement.software;
    const auto pixelX = [&placement, ratio, software](double scene) {
        return FirstColumnPast(scene, ratio, software) - placement.devicePixel.x();
    };
    const auto pixelY = [&placement, ratio, software](double scene) {
        const double at = DevicePlace(scene, ratio, software);
        return (software ? qRound(at) : static_cast<int>(std::floor(at - 0.5)) + 1) - placement.devicePixel.y();
    };
    // An edge of the region in the scene.
    const auto edge = [software](double place, double local) { return EdgeAsDrawn(place, local, software); };
    // A rectangle `r` of an item standing at `place` in the scene.
    const auto pixels = [&](QPointF place, const QRectF& r) {
        return QRectF(QPointF(pixelX(edge(place.x(), r.left())), pixelY(edge(place.y(), r.top()))),
                      QPointF(pixelX(edge(place.x(), r.right())), pixelY(edge(place.y(), r.bottom()))));
    };
    part.inPixels = true;
    QRectF outer(QPointF(0, 0), size);
    double border = 1.0;
    if (placement.software) {
        // The software renderer draws a Rectangle on the whole units around it.
        outer.setSize(QSizeF(std::ceil(size.width()), std::ceil(size.height())));
    } else {
        // The hardware's Rectangle rounds its border's width, to none when it would take more than half of
        // the rectangle's width or height.
        border = qRound(std::min(std::min(size.width(), size.height()) / 2, 1.0));
    }
    const QRectF inner = outer.marginsRemoved(QMarginsF(border, border, border, border));
    part.outer = pixels(inScene, outer);
    part.inner = inner.width() > 0 && inner.height() > 0 ? pixels(inScene, inner) : QRectF();
    if (placement.software && part.smooth) {
        // A handle is a Rectangle of its own: the right one stands a handle's width before the region's
        // own right end, which the region's Rectangle may draw past.
        const QPointF rightHandle = AddAsDrawn(inScene, QPointF(size.width() - kHandleWidth, 0), true);
        part.asSoftware = true;
        part.at = inScene * ratio - QPointF(placement.devicePixel);
        part.rightMarkAt = rightHandle * ratio - QPointF(placement.devicePixel);
        part.units = outer.size().toSize();
        part.radius = radius;
    }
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

// The corners of a Rectangle's corner radius as Qt's software renderer rounds it for a Rectangle of `units`.
int CornerOf(QSize units, double radius)
{
    return static_cast<int>(std::floor(std::min(std::min(units.width(), units.height()) / 2.0, radius)));
}

// A smoothed circle drawn on device pixels, `corner` units in radius, with a border `borderWidth` wide:
// Qt's software renderer cuts a smoothed Rectangle's four corners from one. None for square corners.
QImage CornerCircle(int corner, double borderWidth, const QColor& color, const QColor& border, double ratio)
{
    if (corner <= 0)
        return {};
    const int side = qRound(corner * 2 * ratio);
    QImage circle(side, side, QImage::Format_ARGB32_Premultiplied);
    circle.setDevicePixelRatio(ratio);
    circle.fill(Qt::transparent);
    QPainter on(&circle);
    on.setRenderHint(QPainter::Antialiasing);
    on.setCompositionMode(QPainter::CompositionMode_Source);
    on.setPen(Qt::NoPen);
    const QRectF whole(0, 0, corner * 2.0, corner * 2.0);
    if (borderWidth > 0) {
        on.setBrush(border);
        on.drawRoundedRect(whole, corner, corner);
    }
    if (corner > borderWidth) {
        on.setBrush(color);
        on.drawRoundedRect(whole.marginsRemoved(QMarginsF(borderWidth, borderWidth, borderWidth, borderWidth)),
                           corner, corner);
    }
    on.end();
    return circle;
}

// A smoothed Rectangle of `units` with corners of `corner` units and a border `borderWidth` wide, painted as
// Qt's software renderer paints one (as measured against it at several device pixel ratios): unsmoothed
// fills for the border's and the inside's straight parts, each edge rounded to the nearest device pixel,
// and its four corners cut from `circle` (CornerCircle). `toPixels` maps the Rectangle's units to the
// painter's pixels.
void PaintAsSoftware(QPainter& painter, const QTransform& toPixels, QSize units, int corner, double borderWidth,
                     const QColor& color, const QColor& border, const QImage& circle, double ratio)
{
    const QRectF rect(QPointF(0, 0), QSizeF(units));
    painter.setTransform(toPixels);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const auto fill = [&painter](QPointF from, QPointF to, const QColor& in) {
        const QRectF part(from, to);
        if (part.isValid())
            painter.fillRect(part, in);
    };
    const double w = rect.width();
    const double h = rect.height();
    if (borderWidth > 0) {
        const double across = std::min(borderWidth, w / 2);
        const double down = std::min(borderWidth, h / 2);
        fill({static_cast<double>(corner), 0}, {w - corner, down}, border);
        fill({static_cast<double>(corner), h - down}, {w - corner, h}, border);
        fill({0, static_cast<double>(corner)}, {across, h - corner}, border);
        fill({w - across, static_cast<double>(corner)}, {w, h - corner}, border);
    }
    if (corner > 0) {
        const double c = corner;
        const int s = qRound(c * ratio);
        painter.drawImage(QRectF(QPointF(0, 0), QPointF(c, c)), circle, QRectF(0, 0, s, s));
        painter.drawImage(QRectF(QPointF(w - c, 0), QPointF(w, c)), circle, QRectF(s, 0, s, s));
        painter.drawImage(QRectF(QPointF(0, h - c), QPointF(c, h)), circle, QRectF(0, s, s, s));
        painter.drawImage(QRectF(QPointF(w - c, h - c), QPointF(w, h)), circle, QRectF(s, s, s, s));
    }
    if (color.alpha() == 0)
        return;
    const QRectF inside = rect.marginsRemoved(QMarginsF(borderWidth, borderWidth, borderWidth, borderWidth));
    const double x = inside.x();
    const double y = inside.y();
    const double right = x + std::max(0.0, inside.width());
    const double bottom = y + std::max(0.0, inside.height());
    const double round = std::max(0.0, corner - borderWidth);
    if (round <= 0) {
        fill({x, y}, {right, bottom}, color);
        return;
    }
    fill({x + round, y}, {right - round, bottom}, color);
    fill({x, y + round}, {x + round, bottom - round}, color);
    fill({right - round, y + round}, {right, bottom - round}, color);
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
        if (part.asSoftware) {
            const double ratio = window() == nullptr ? 1.0 : window()->effectiveDevicePixelRatio();
            const auto at = [ratio, &pixels](QPointF place) {
                return QTransform::fromScale(ratio, ratio) * QTransform::fromTranslate(place.x(), place.y()) * pixels;
            };
            const int corner = CornerOf(part.units, part.radius);
            PaintAsSoftware(*painter, at(part.at), part.units, corner, 1.0, part.color, border,
                            Circle(corner, 1.0, part.color, border, ratio), ratio);
            if (part.marks.alpha() != 0) {
                const QSize handle(static_cast<int>(kHandleWidth), part.units.height());
                const int handleCorner = CornerOf(handle, part.radius);
                const QImage& circle = Circle(handleCorner, 0.0, part.marks, part.marks, ratio);
                for (const QPointF place : {part.at, part.rightMarkAt})
                    PaintAsSoftware(*painter, at(place), handle, handleCorner, 0.0, part.marks, part.marks, circle,
                                    ratio);
            }
            continue;
        }
        if (!part.smooth) {
            PaintPlain(*painter, part.outer.toRect(), part.inner.toRect(), part.color, border);
            continue;
        }
        PaintRounded(*painter, painter->deviceTransform(), part.outer, part.inner, part.radius, part.innerRadius,
                     part.color, border);
        if (part.marks.alpha() != 0) {
            for (const QRectF& handle : {part.leftMark, part.rightMark}) {
                const double corner = std::min(part.radius, std::min(handle.width(), handle.height()) / 2);
                QPainterPath mark;
                mark.addRoundedRect(handle, corner, corner);
                painter->fillPath(mark, part.marks);
            }
        }
    }
}

const QImage& RegionStrip::Circle(int corner, double borderWidth, const QColor& color, const QColor& border,
                                  double ratio)
{
    const CircleKey key{corner, borderWidth, ratio, color.rgba(), border.rgba()};
    if (const auto found = circles.find(key); found != circles.end())
        return found->second;
    // A row holds a few kinds of region at one ratio: a long list means the colours or the ratio changed.
    if (circles.size() >= kCirclesKept)
        circles.clear();
    return circles.emplace(key, CornerCircle(corner, borderWidth, color, border, ratio)).first->second;
}

} // namespace vemo::qt
