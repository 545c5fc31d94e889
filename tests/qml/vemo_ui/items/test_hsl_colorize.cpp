// Recolouring in one hue: the colour each premultiplied pixel takes, its alpha kept.
#include "hsl_colorize.h"

#include <QtTest>

using vemo::qt::HslTint;

// Lets HslTint be stored in a QVariant, which it needs in order to travel in a QTest data column.
Q_DECLARE_METATYPE(HslTint)

class TestHslColorize : public QObject {
    Q_OBJECT

private slots:
    void eachPixelTakesTheHue_data()
    {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<HslTint>("tint");
        QTest::addColumn<QRgb>("expected");
        // The first three rows share one tint, so they differ only in how much of the pixel is
        // covered.
        const HslTint toggled{0.547, 0.82, -0.3};
        QTest::newRow("opaque grey, towards black") << qRgba(232, 232, 232, 255) << toggled << qRgba(86, 196, 238, 255);
        // Each expected channel is about half of the opaque row's (86, 196, 238), as
        // premultiplying by alpha 128 gives.
        QTest::newRow("half covered: the same colour, premultiplied")
            << qRgba(116, 116, 116, 128) << toggled << qRgba(43, 98, 120, 128);
        QTest::newRow("transparent stays transparent") << qRgba(0, 0, 0, 0) << toggled << qRgba(0, 0, 0, 0);
        QTest::newRow("red, towards white") << qRgba(255, 0, 0, 255) << HslTint{0.25, 0.5, 0.2}
                                            << qRgba(153, 204, 102, 255);
        QTest::newRow("no saturation: grey of the moved lightness")
            << qRgba(51, 153, 102, 255) << HslTint{0.9, 0.0, 0.4} << qRgba(163, 163, 163, 255);
    }

    void eachPixelTakesTheHue()
    {
        QFETCH(QRgb, pixel);
        QFETCH(HslTint, tint);
        QFETCH(QRgb, expected);
        // The pixel under test sits at (1,1) of a 3×2 transparent image, so the transparent pixels
        // around it are recoloured too.
        QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setPixel(1, 1, pixel);
        const QImage recoloured = vemo::qt::Colorized(image, tint);
        QCOMPARE(recoloured.size(), image.size());
        QCOMPARE(recoloured.format(), QImage::Format_ARGB32_Premultiplied);
        // Compared as QColor so that a failure prints readable channels.
        QCOMPARE(QColor::fromRgba(recoloured.pixel(1, 1)), QColor::fromRgba(expected));
        // The single-colour overload takes straight colour, so it is checked only at full opacity,
        // where straight and premultiplied values are the same.
        if (qAlpha(pixel) == 255) {
            const QColor straight = vemo::qt::Colorized(QColor::fromRgba(pixel), tint);
            QCOMPARE(straight.rgba(), expected);
        }
    }
};

// No application object is needed, since only images and colours are used.
QTEST_APPLESS_MAIN(TestHslColorize)
#include "test_hsl_colorize.moc"
