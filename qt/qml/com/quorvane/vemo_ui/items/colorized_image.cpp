/*
 * A painted Qt Quick item that reads an image from a URL, recolours it with an HSL tint and draws
 * it centred and scaled to fit. Every source or tint change remakes the cached picture, but only
 * once the component is complete, which triggers the first remake. paint only draws the cached
 * picture.
 */
#include "colorized_image.h"

#include <QImageReader>
#include <QPainter>
#include <QQmlContext>
#include <QQmlFile>
#include <QQmlInfo>

namespace vemo::qt {

ColorizedImage::ColorizedImage(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
}

void ColorizedImage::SetSource(const QUrl& value)
{
    if (source == value)
        return;
    source = value;
    Remake();
    emit sourceChanged();
}

void ColorizedImage::SetHue(double value)
{
    SetTint(&HslTint::hue, value);
}

void ColorizedImage::SetSaturation(double value)
{
    SetTint(&HslTint::saturation, value);
}

void ColorizedImage::SetLightness(double value)
{
    SetTint(&HslTint::lightness, value);
}

void ColorizedImage::SetTint(double HslTint::*part, double value)
{
    // Equal values skip the remake and the signal, so setting the same value again does not reread
    // the file.
    if (tint.*part == value)
        return;
    tint.*part = value;
    Remake();
    emit tintChanged();
}

void ColorizedImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    Remake();
}

void ColorizedImage::Remake()
{
    // Before completion, property setters would each reread the file; componentComplete does the
    // first remake instead.
    if (!isComponentComplete())
        return;
    picture = QImage();
    if (!source.isEmpty()) {
        const QQmlContext* context = qmlContext(this);
        // A relative source resolves against the item's QML context when it has one.
        const QUrl resolved = context != nullptr ? context->resolvedUrl(source) : source;
        QImageReader reader(QQmlFile::urlToLocalFileOrQrc(resolved));
        const QImage read = reader.read();
        if (read.isNull())
            qmlWarning(this) << "Cannot read " << resolved.toString() << ": " << reader.errorString();
        else
            picture = Colorized(read, tint);
    }
    update();
}

void ColorizedImage::paint(QPainter* painter)
{
    if (picture.isNull())
        return;
    // Example: a 200x100 picture in a 100x100 item scales to 100x50 and is placed at x 0, y 25.
    QSizeF drawn = picture.size();
    drawn.scale(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture);
}

} // namespace vemo::qt
