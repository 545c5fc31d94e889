#include "timeline/region_strip.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace vemo::qt {

RegionStrip::RegionStrip(QQuickItem* stripRow)
    : row(stripRow)
{
    QQuickItem* rows = row == nullptr ? nullptr : row->parentItem();
    if (rows == nullptr || rows->parentItem() == nullptr)
        return;
    setParentItem(rows->parentItem());
    stackBefore(rows);
    setAntialiasing(false);
    // The rows' column places and sizes the row in its own polish, which may come after the strip's.
    for (const auto changed : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                               &QQuickItem::heightChanged})
        connect(row, changed, this, &RegionStrip::Refresh);
    polish();
}

void RegionStrip::Refresh()
{
    polish();
}

QRectF RegionStrip::Bounds() const
{
    QQuickItem* parent = parentItem();
    if (row == nullptr || parent == nullptr || window() == nullptr)
        return {};
    const QRectF inRow = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    const QRectF inWindow = inRow.intersected(QRectF(0, 0, window()->width(), window()->height()));
    if (inWindow.isEmpty())
        return {};
    // Whole window pixels, so that the strip's image lands on the window's pixels unscaled.
    const QRectF whole(QPointF(std::floor(inWindow.left()), std::floor(inWindow.top())),
                       QPointF(std::ceil(inWindow.right()), std::ceil(inWindow.bottom())));
    return parent->mapRectFromScene(whole);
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
    const QRectF bounds = Bounds();
    if (bounds.isEmpty()) {
        if (!parts.empty()) {
            parts.clear();
            update();
        }
        return;
    }
    setPosition(bounds.topLeft());
    setSize(bounds.size());
    std::vector<std::pair<double, Part>> found;
    const QRectF area(0, 0, bounds.width(), bounds.height());
    const QPointF rowOffset = row->mapToItem(this, QPointF(0, 0));
    for (QQuickItem* region : row->childItems()) {
        if (!region->isVisible())
            continue;
        const RegionProperties* read = PropertiesOf(*region);
        if (read == nullptr || read->drawsItself.read(region).toBool())
            continue;
        const QRectF local(0, 0, region->width(), region->height());
        const QPointF offset = rowOffset + region->position();
        if (!local.translated(offset).intersects(area))
            continue;
        Part part;
        part.smooth = region->antialiasing();
        part.rect = part.smooth ? local : QRectF(local.toAlignedRect());
        part.offset = offset;
        part.color = read->baseColor.read(region).value<QColor>();
        part.opacity = region->opacity();
        part.radius = read->radius.read(region).toDouble();
        part.marks = read->markColor.read(region).value<QColor>();
        found.push_back({region->z(), part});
    }
    // The row's own order: by z, and in child order where z is level.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Part> now;
    now.reserve(found.size());
    for (auto& [z, part] : found)
        now.push_back(part);
    if (now == parts)
        return;
    parts = std::move(now);
    update();
}

namespace {

constexpr double kHandleWidth = 3.0;

// A plain Rectangle without smoothing: a one-pixel border inside the edges, the colour within.
void PaintPlain(QPainter& painter, const QRectF& r, const QColor& color, const QColor& border)
{
    const double across = std::min(1.0, r.width() / 2);
    const double down = std::min(1.0, r.height() / 2);
    painter.fillRect(QRectF(r.left(), r.top(), r.width(), down), border);
    painter.fillRect(QRectF(r.left(), r.bottom() - down, r.width(), down), border);
    painter.fillRect(QRectF(r.left(), r.top() + down, across, r.height() - 2 * down), border);
    painter.fillRect(QRectF(r.right() - across, r.top() + down, across, r.height() - 2 * down), border);
    painter.fillRect(r.marginsRemoved(QMarginsF(across, down, across, down)), color);
}

// A smoothed Rectangle with rounded corners: the border ring (the outline less what is inside the
// border, by the odd-even rule), the colour within.
void PaintRounded(QPainter& painter, const QRectF& r, double radius, const QColor& color, const QColor& border)
{
    const double corner = std::min(radius, std::min(r.width(), r.height()) / 2);
    const double innerCorner = std::max(0.0, corner - 1);
    QPainterPath inner;
    inner.addRoundedRect(r.adjusted(1, 1, -1, -1), innerCorner, innerCorner);
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(r, corner, corner);
    ring.addPath(inner);
    painter.fillPath(ring, border);
    painter.fillPath(inner, color);
}

} // namespace

void RegionStrip::paint(QPainter* painter)
{
    for (const Part& part : parts) {
        // As the region's Rectangle draws itself where the region stands, and its handles over it.
        painter->setTransform(QTransform::fromTranslate(part.offset.x(), part.offset.y()));
        painter->setOpacity(part.opacity);
        painter->setRenderHint(QPainter::Antialiasing, part.smooth);
        const QColor border = part.color.lighter(110);
        if (!part.smooth) {
            PaintPlain(*painter, part.rect, part.color, border);
        } else {
            PaintRounded(*painter, part.rect, part.radius, part.color, border);
            if (part.marks.alpha() != 0) {
                const double corner = std::min(part.radius, std::min(kHandleWidth, part.rect.height()) / 2);
                for (const double x : {0.0, part.rect.width() - kHandleWidth}) {
                    QPainterPath mark;
                    mark.addRoundedRect(QRectF(x, 0, kHandleWidth, part.rect.height()), corner, corner);
                    painter->fillPath(mark, part.marks);
                }
            }
        }
    }
}

} // namespace vemo::qt
