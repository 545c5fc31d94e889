#pragma once

#include "hsl_colorize.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace vemo::qt {

// An image recoloured in one hue (HslTint), read at its own size and drawn smoothly scaled to fit the
// item, centred, its aspect kept: an `Image` with `fillMode: Image.PreserveAspectFit` in the tint's
// colours. The recoloured pixels are made once for each source and tint, on the CPU, so that every
// Qt Quick backend draws them the same.
class ColorizedImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ Source WRITE SetSource NOTIFY sourceChanged)
    Q_PROPERTY(double hue READ Hue WRITE SetHue NOTIFY tintChanged)
    Q_PROPERTY(double saturation READ Saturation WRITE SetSaturation NOTIFY tintChanged)
    Q_PROPERTY(double lightness READ Lightness WRITE SetLightness NOTIFY tintChanged)

public:
    explicit ColorizedImage(QQuickItem* parent = nullptr);

    QUrl Source() const { return source; }
    void SetSource(const QUrl& value);
    double Hue() const { return tint.hue; }
    void SetHue(double value);
    double Saturation() const { return tint.saturation; }
    void SetSaturation(double value);
    double Lightness() const { return tint.lightness; }
    void SetLightness(double value);

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void tintChanged();

protected:
    void componentComplete() override;

private:
    void SetTint(double HslTint::*part, double value);
    // Reads the source and recolours it; draws nothing, with a warning, when it cannot be read.
    void Remake();

    QUrl source;
    HslTint tint;
    QImage picture;
};

} // namespace vemo::qt
