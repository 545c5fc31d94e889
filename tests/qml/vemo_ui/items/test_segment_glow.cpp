// The pixels of a lit part of the level meter: rounded corners, the glow's shape and colour.
#include "segment_glow.h"

#include <QtTest>

namespace {

QColor Pixel(const QImage& image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

} // namespace

class TestSegmentGlow : public QObject {
    Q_OBJECT

private slots:
    void cornersAreTwoThirdsCovered_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("a whole segment") << QSize(20, 8) << QSize(20, 8);
        QTest::newRow("a sliver") << QSize(2, 8) << QSize(2, 8);
        QTest::newRow("nothing counts as one pixel") << QSize(0, 0) << QSize(1, 1);
        QTest::newRow("negative counts as one pixel") << QSize(-3, 5) << QSize(1, 5);
    }

    void cornersAreTwoThirdsCovered()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, pixels);
        const QImage image = vemo::qt::SegmentGlowImage(size, Qt::green, Qt::yellow);
        QCOMPARE(image.size(), pixels);
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        const int right = pixels.width() - 1;
        const int bottom = pixels.height() - 1;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const bool corner = (x == 0 || x == right) && (y == 0 || y == bottom);
                QCOMPARE(qAlpha(image.pixel(x, y)), corner ? 171 : 255);
            }
        }
    }

    // The glow is the blurred border: the same seen from either side, and strongest at the edges.
    void glowIsSymmetricAndStrongestAtTheEdges()
    {
        const QImage image = vemo::qt::SegmentGlowImage(QSize(20, 8), QColor("#008000"), Qt::yellow);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 20; ++x) {
                QCOMPARE(image.pixel(x, y), image.pixel(19 - x, y));
                QCOMPARE(image.pixel(x, y), image.pixel(x, 7 - y));
            }
        }
        // Yellow over green shows as red: more of it beside the corners than in the middle.
        const int edge = Pixel(image, 1, 1).red();
        const int middle = Pixel(image, 10, 4).red();
        QVERIFY2(edge > middle, qPrintable(QString("edge %1, middle %2").arg(edge).arg(middle)));
        QVERIFY(middle > 0);
        QVERIFY(edge < 60);
        QCOMPARE(Pixel(image, 10, 4).blue(), 0);
    }

    void withoutGlowThePartKeepsItsColour()
    {
        const QColor part("#4080c0");
        const QImage image = vemo::qt::SegmentGlowImage(QSize(12, 8), part, QColor(255, 255, 0, 0));
        QCOMPARE(image.pixel(5, 3), part.rgba());
        QCOMPARE(image.pixel(0, 3), part.rgba());
    }

    // A half transparent part stays half transparent, its glow included.
    void aTranslucentPartIsPremultiplied()
    {
        const QImage image = vemo::qt::SegmentGlowImage(QSize(12, 8), QColor(0, 255, 0, 128), Qt::yellow);
        const QRgb middle = image.pixel(6, 4);
        QCOMPARE(qAlpha(middle), 128);
        QVERIFY(qGreen(middle) <= 128);
        QVERIFY(qRed(middle) > 0);
    }
};

QTEST_APPLESS_MAIN(TestSegmentGlow)
#include "test_segment_glow.moc"
