#include "timeline/region_strip.h"

#include <QPainter>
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
    for (QQuickItem* region : row->childItems()) {
        if (!region->isVisible())
            continue;
        const QVariant drawsItself = region->property("drawsItself");
        if (!drawsItself.isValid() || drawsItself.toBool())
            continue;
        const QRectF local(0, 0, region->width(), region->height());
        if (!region->mapRectToItem(this, local).intersects(area))
            continue;
        found.push_back({region->z(), Part{local.toAlignedRect(), region->mapToItem(this, QPointF(0, 0)),
                                           region->property("baseColor").value<QColor>(), region->opacity()}});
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

void RegionStrip::paint(QPainter* painter)
{
    for (const Part& part : parts) {
        // As a plain Rectangle draws itself: its rectangle in whole pixels where the region stands,
        // a one-pixel border inside its edges and the colour within.
        painter->setTransform(QTransform::fromTranslate(part.offset.x(), part.offset.y()));
        painter->setOpacity(part.opacity);
        const QRectF r(part.rect);
        const double across = std::min(1.0, r.width() / 2);
        const double down = std::min(1.0, r.height() / 2);
        const QColor border = part.color.lighter(110);
        painter->fillRect(QRectF(r.left(), r.top(), r.width(), down), border);
        painter->fillRect(QRectF(r.left(), r.bottom() - down, r.width(), down), border);
        painter->fillRect(QRectF(r.left(), r.top() + down, across, r.height() - 2 * down), border);
        painter->fillRect(QRectF(r.right() - across, r.top() + down, across, r.height() - 2 * down), border);
        painter->fillRect(r.marginsRemoved(QMarginsF(across, down, across, down)), part.color);
    }
}

} // namespace vemo::qt
