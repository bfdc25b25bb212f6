/*
 * Checks AppIcon's rendering. pixmap(size, ratio) yields size times ratio pixels per side and
 * keeps the ratio, with zero treated as one. Sampled pixels of the 100-pixel drawing match the
 * tile and pulse colours within a tolerance. icon() offers each listed size, and it stays opaque
 * blue at both the smallest and the largest.
 */
#include "AppIcon.h"

#include <QColor>
#include <QImage>
#include <QTest>

namespace {

QImage imageOf(const QPixmap &pixmap)
{
    // ARGB32 keeps alpha, so the transparent margin and corners read as alpha 0 whatever format
    // the pixmap was stored in.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

bool near(QColor actual, QColor expected, int tolerance)
{
    // All four channels must lie within tolerance: with 12, an expected red of 0x2c accepts 0x20
    // to 0x38.
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

} // namespace

class AppIconTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pixmapHasTheAskedSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<qreal>("keptRatio");
        QTest::newRow("the About sheet's 88 points on a plain screen") << 88 << 1.0 << 88 << 1.0;
        QTest::newRow("88 points on a double-density screen") << 88 << 2.0 << 176 << 2.0;
        QTest::newRow("a fractional ratio rounds to whole pixels") << 22 << 1.5 << 33 << 1.5;
        // A ratio of zero would give zero pixels. This row pins that it is replaced by one, both
        // in the pixel count and in the ratio the pixmap keeps.
        QTest::newRow("a ratio of zero counts as one") << 32 << 0.0 << 32 << 1.0;
    }

    void pixmapHasTheAskedSize()
    {
        QFETCH(int, size);
        QFETCH(qreal, ratio);
        QFETCH(int, pixels);
        QFETCH(qreal, keptRatio);
        const QPixmap pixmap = AppIcon::pixmap(size, ratio);
        QCOMPARE(pixmap.width(), pixels);
        QCOMPARE(pixmap.height(), pixels);
        QCOMPARE(pixmap.devicePixelRatio(), keptRatio);
    }

    // At 100 pixels one pixel is one unit of the drawing: a blue tile with rounded corners,
    // lighter at the top, crossed by a white pulse. A drawing that failed to load leaves all of it
    // transparent.
    void theDrawingIsTheTileAndPulse_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("outside the rounded corner is clear") << QPoint(6, 6) << QColor(0, 0, 0, 0);
        QTest::newRow("the margin around the tile is clear") << QPoint(50, 1) << QColor(0, 0, 0, 0);
        QTest::newRow("the tile's top is light blue") << QPoint(50, 8) << QColor(0x2c, 0x86, 0xfa);
        QTest::newRow("the tile's bottom is deep blue") << QPoint(50, 92) << QColor(0x18, 0x52, 0xcc);
        QTest::newRow("the pulse's flat start is white") << QPoint(26, 54) << QColor(Qt::white);
        QTest::newRow("the pulse's low point is white") << QPoint(56, 68) << QColor(Qt::white);
        QTest::newRow("below the flat start is tile") << QPoint(26, 64) << QColor(0x1f, 0x65, 0xdd);
    }

    void theDrawingIsTheTileAndPulse()
    {
        QFETCH(QPoint, point);
        QFETCH(QColor, expected);
        const QColor actual = imageOf(AppIcon::pixmap(100)).pixelColor(point);
        // The tolerance of 12 per channel leaves room for small rendering differences at the
        // sampled points.
        QVERIFY2(near(actual, expected, 12),
                 qPrintable(QStringLiteral("%1 at (%2, %3), expected %4")
                                .arg(actual.name(QColor::HexArgb))
                                .arg(point.x())
                                .arg(point.y())
                                .arg(expected.name(QColor::HexArgb))));
    }

    void iconOffersTheDrawingAtEverySize()
    {
        const QIcon icon = AppIcon::icon();
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {16, 22, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        // The tile's middle, beside the pulse, is blue at the largest size as at the smallest.
        for (int size : {16, 256}) {
            // The sample lies half-way across and eight tenths down, with integer division: (8,
            // 12) at size 16 and (128, 204) at size 256.
            const QColor middle = imageOf(icon.pixmap(size)).pixelColor(size / 2, size * 8 / 10);
            // Opaque, blue above 180 and red below 60 accepts either end of the tile's gradient,
            // for example 0x2c/0x86/0xfa at the top and 0x18/0x52/0xcc at the bottom.
            QVERIFY2(middle.alpha() == 255 && middle.blue() > 180 && middle.red() < 60,
                     qPrintable(QStringLiteral("%1 at size %2").arg(middle.name(QColor::HexArgb)).arg(size)));
        }
    }
};

QTEST_MAIN(AppIconTest)
#include "AppIconTest.moc"
