#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QtQml/qqmlregistration.h>

namespace vemo::qt {

// The pixels of one lit part of the level meter with its inner glow: what a Gaussian inner shadow
// (radius 22, 32 samples, no offset) makes of a part rounded by one pixel. The only uncovered pixels
// are the four antialiased corners, and the blur reads past the part's edges as if its border pixels
// went on, so the glow is the blurred share of the border rows and columns. Premultiplied; a size
// below one pixel counts as one.
QImage SegmentGlowImage(QSize pixels, const QColor& partColor, const QColor& glowColor);

// Draws a lit part of the level meter with its inner glow over its whole size. Drawn as an image, so
// that it shares the program every other image is drawn with.
class SegmentGlow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ Color WRITE SetColor NOTIFY colorChanged)
    Q_PROPERTY(QColor partColor READ PartColor WRITE SetPartColor NOTIFY partColorChanged)

public:
    explicit SegmentGlow(QQuickItem* parent = nullptr);

    QColor Color() const { return color; }
    void SetColor(const QColor& value);
    QColor PartColor() const { return partColor; }
    void SetPartColor(const QColor& value);

    void paint(QPainter* painter) override;

signals:
    void colorChanged();
    void partColorChanged();

private:
    QColor color{Qt::yellow};
    QColor partColor{Qt::green};
};

} // namespace vemo::qt
