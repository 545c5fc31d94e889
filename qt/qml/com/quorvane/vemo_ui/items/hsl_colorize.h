#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vemo::qt {

// A recolouring in one hue: every pixel takes `hue` and `saturation` (0 to 1) and keeps its alpha,
// and its own HSL lightness moves towards white (positive `lightness`) or black (negative) by that
// share (-1 to 1).
struct HslTint {
    double hue = 0.0;
    double saturation = 1.0;
    double lightness = 0.0;
};

// `color` recoloured by `tint`, its alpha kept.
QColor Colorized(const QColor& color, const HslTint& tint);

// Every pixel of `image` recoloured by `tint`, as 8-bit premultiplied pixels are recoloured one by one
// (straight colour from the premultiplied one, recoloured, multiplied by its alpha again).
QImage Colorized(const QImage& image, const HslTint& tint);

// The colour of a recolouring for documents that draw a plain colour or gradient in it:
// `HslColorize.color(c, hue, saturation, lightness)`.
class HslColorize : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QColor color(const QColor& color, double hue, double saturation, double lightness) const;
};

} // namespace vemo::qt
