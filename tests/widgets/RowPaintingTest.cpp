// The pieces every painted row is drawn with: lines of text in a mirrored row, a badge and the
// texts on a selected row, the focus frame, and fonts scaled from the application font.
#include "BadgeLook.h"
#include "Contrast.h"
#include "RowPainting.h"
#include "RowProbe.h"
#include "TextStyle.h"
#include "ThemeReadability.h"

#include <QApplication>
#include <QListView>
#include <QTest>

namespace {

// The columns of `image` that hold anything but `background`.
QPair<int, int> inkColumns(const QImage& image, const QColor& background)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y).rgb() != background.rgb()) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// The part of a line's image that holds its text.
QImage inked(const QImage& image)
{
    const auto [first, last] = inkColumns(image, Qt::white);
    return first < 0 ? image : image.copy(first, 0, last - first + 1, image.height());
}

QImage line(const QString& text, int width, Qt::LayoutDirection rowDirection, Qt::LayoutDirection painterDirection)
{
    // Whole-pixel advances, so the same text lands on the same pixels at either edge.
    QFont font = QApplication::font();
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    QImage image(width, QFontMetrics(font).height() + 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setLayoutDirection(painterDirection);
    RowPainting::drawLine(&painter, image.rect(), text, font, Qt::black, rowDirection);
    return image;
}

// A list's colours under one theme: its base, its selection and the selection's text.
QPalette listPalette(const char* base, const char* text, const char* highlight, const char* highlightedText)
{
    QPalette p = ThemeReadability::palette(base, base, text);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, QColor(highlight));
        p.setColor(group, QPalette::HighlightedText, QColor(highlightedText));
    }
    return p;
}

} // namespace

class RowPaintingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A text reads in its own order in a row of either direction: a left-to-right date is never
    // reordered by a mirrored row ("Mar 2026 5"), nor a right-to-left title by a plain one.
    void aLineKeepsItsOwnReadingOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a date in a mirrored row") << QStringLiteral("Mar 5, 2026");
        QTest::newRow("a date starting with its day in a mirrored row") << QStringLiteral("5 Mar 2026");
        QTest::newRow("a count starting a title") << QStringLiteral("12 checks failing (eu-west)");
        QTest::newRow("a title with a number") << QStringLiteral("Release 2.4 (beta)");
        QTest::newRow("a right-to-left title with a number")
            << QStringLiteral("\u05E2\u05D3\u05DB\u05D5\u05DF 2026 \u05D2\u05E8\u05E1\u05D4");
    }

    void aLineKeepsItsOwnReadingOrder()
    {
        QFETCH(QString, text);
        // Cut to the ink, so only the order of the text's parts can tell the lines apart.
        const int width = QFontMetrics(QApplication::font()).horizontalAdvance(text) + 20;
        const QImage plain = inked(line(text, width, Qt::LeftToRight, Qt::LeftToRight));
        QCOMPARE(inked(line(text, width, Qt::RightToLeft, Qt::RightToLeft)), plain);
        QCOMPARE(inked(line(text, width, Qt::RightToLeft, Qt::LeftToRight)), plain);
    }

    // The row's direction puts the text at its leading edge, whatever direction the painter has.
    void aLineStartsAtTheRowsLeadingEdge_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("atTheRight");
        QTest::newRow("left to right") << int(Qt::LeftToRight) << false;
        QTest::newRow("right to left") << int(Qt::RightToLeft) << true;
    }

    void aLineStartsAtTheRowsLeadingEdge()
    {
        QFETCH(int, direction);
        QFETCH(bool, atTheRight);
        const auto row = Qt::LayoutDirection(direction);
        for (Qt::LayoutDirection painter : {Qt::LeftToRight, Qt::RightToLeft}) {
            const QImage image = line(QStringLiteral("Mar 5, 2026"), 400, row, painter);
            const auto [first, last] = inkColumns(image, Qt::white);
            QVERIFY(first >= 0);
            QCOMPARE(first > 200, atTheRight);
            QCOMPARE(last > 200, atTheRight);
        }
    }

    // A selected row draws its texts in the highlighted-text colour, the secondary ones too: a
    // faded text has no contrast the theme's highlight promises.
    void aSelectedRowsTextsAreHighlightedText()
    {
        QListView view;
        view.setPalette(RowProbe::palette());
        const QStyleOptionViewItem selected = RowProbe::option(&view, {300, 40}, QStyle::State_Selected);
        const QStyleOptionViewItem plain = RowProbe::option(&view, {300, 40}, QStyle::State_None);
        const QColor highlighted = RowProbe::palette().color(QPalette::HighlightedText);
        QCOMPARE(RowPainting::textColour(selected), highlighted);
        QCOMPARE(RowPainting::secondaryColour(selected), highlighted);
        QCOMPARE(RowPainting::textColour(plain), RowProbe::palette().color(QPalette::Text));
        QVERIFY(RowPainting::secondaryColour(plain) != highlighted);
    }

    // A badge's faint fill lies on the row's normal base colour on a selected row too, so its
    // text keeps the contrast it has on an unselected row whatever the theme's highlight is.
    void aBadgeOnASelectedRowKeepsItsColours()
    {
        QListView view;
        view.setPalette(RowProbe::palette());
        BadgeLook badge;
        badge.text = QStringLiteral("Active");
        badge.colour = QColor(0xd0, 0x20, 0x20);
        badge.hInset = 8;
        const QFont font = badge.font();
        const QRect rect(QPoint(10, 5), badge.size(font));
        const QPoint fill(rect.left() + badge.hInset / 2, rect.center().y());

        QImage images[2];
        int i = 0;
        for (QStyle::State state : {QStyle::State_None, QStyle::State_Selected}) {
            const QStyleOptionViewItem option = RowProbe::option(&view, {200, 40}, state);
            QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(state == QStyle::State_Selected ? option.palette.color(QPalette::Highlight)
                                                       : option.palette.color(QPalette::Base));
            QPainter painter(&image);
            RowPainting::drawBadge(&painter, badge, rect, font, option);
            painter.end();
            images[i++] = image;
        }
        // The fill as it lies on the base colour: 15 % of the red over the near-white base.
        const QColor expected(0xf4, 0xda, 0xdb);
        QVERIFY2(RowProbe::near(images[0].pixelColor(fill), expected, 3),
                 qPrintable(images[0].pixelColor(fill).name()));
        QVERIFY2(RowProbe::near(images[1].pixelColor(fill), expected, 3),
                 qPrintable(images[1].pixelColor(fill).name()));
    }

    // A row's status symbols stand out at 3:1 from a selected row's highlight in every tint,
    // whatever colour the theme gives the selection, and keep their tint on rows not selected.
    void aSymbolStandsOutFromTheSelection_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light, mid-blue selection") << listPalette("#ffffff", "#000000", "#308cc6", "#ffffff");
        QTest::newRow("dark, blue selection") << listPalette("#2a2a2a", "#ffffff", "#2a82da", "#ffffff");
        QTest::newRow("dark, pale selection") << listPalette("#1e1e1e", "#eeeeee", "#a0c4ff", "#000000");
        QTest::newRow("high contrast, white on black, cyan selection")
            << listPalette("#000000", "#ffffff", "#1aebff", "#000000");
        QTest::newRow("high contrast, black on white, violet selection")
            << listPalette("#ffffff", "#000000", "#37006e", "#ffffff");
        QTest::newRow("a yellow selection") << listPalette("#ffffff", "#000000", "#ffff00", "#000000");
    }

    void aSymbolStandsOutFromTheSelection()
    {
        QFETCH(QPalette, palette);
        QListView view;
        view.setPalette(palette);
        const QStyleOptionViewItem selected = RowProbe::option(&view, {200, 40}, QStyle::State_Selected);
        const QStyleOptionViewItem plain = RowProbe::option(&view, {200, 40}, QStyle::State_None);
        const QColor highlight = palette.color(QPalette::Highlight);
        for (Tint tint : {Tint::green, Tint::yellow, Tint::orange, Tint::red, Tint::blue, Tint::gray, Tint::secondary}) {
            const QColor drawn = Contrast::over(RowPainting::symbolColour(tint, selected), highlight);
            QVERIFY2(Contrast::ratio(drawn, highlight) >= 3.0,
                     qPrintable(QStringLiteral("tint %1: %2 on %3").arg(int(tint)).arg(drawn.name(), highlight.name())));
            QCOMPARE(RowPainting::symbolColour(tint, plain), tintColor(tint, &view));
        }
    }

    // The current row of a focused view is framed by the style, and only that row.
    void theFocusedRowIsFramed_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("frames");
        QTest::newRow("the focused current row") << int(QStyle::State_HasFocus) << 1;
        QTest::newRow("the focused current row, selected") << int(QStyle::State_HasFocus | QStyle::State_Selected)
                                                            << 1;
        QTest::newRow("a selected row without the focus") << int(QStyle::State_Selected) << 0;
        QTest::newRow("any other row") << int(QStyle::State_None) << 0;
    }

    void theFocusedRowIsFramed()
    {
        QFETCH(int, state);
        QFETCH(int, frames);
        QListView view;
        auto* recorder = new RowProbe::FocusFrameRecorder;
        view.setStyle(recorder);
        const QStyleOptionViewItem option = RowProbe::option(&view, {200, 40}, QStyle::State(state));
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        RowPainting::drawFocusFrame(&painter, option);
        painter.end();
        QCOMPARE(recorder->frames.size(), frames);
        if (frames)
            QCOMPARE(recorder->frames.first(), option.rect);
        view.setStyle(nullptr);
        delete recorder;
    }

    // Some desktops set the application font in pixels, where a point size reads -1: the scaled
    // font must grow from the pixel size then, not fall back to a default size.
    void aFontScalesInPointsOrInPixels_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<qreal>("factor");
        QTest::addColumn<qreal>("scaledPoints");
        QTest::addColumn<int>("scaledPixels");
        QTest::newRow("a font in points grows in points") << 10.0 << -1 << 1.5 << 15.0 << -1;
        QTest::newRow("a font in pixels grows in pixels") << -1.0 << 20 << 1.1 << -1.0 << 22;
        QTest::newRow("a font in pixels shrinks in pixels") << -1.0 << 20 << 0.85 << -1.0 << 17;
        QTest::newRow("a tiny font in pixels keeps a pixel") << -1.0 << 1 << 0.4 << -1.0 << 1;
    }

    void aFontScalesInPointsOrInPixels()
    {
        QFETCH(qreal, points);
        QFETCH(int, pixels);
        QFETCH(qreal, factor);
        QFont base;
        if (points > 0)
            base.setPointSizeF(points);
        else
            base.setPixelSize(pixels);
        const QFont font = scaledFont(base, factor);
        QTEST(font.pointSizeF(), "scaledPoints");
        QTEST(font.pixelSize(), "scaledPixels");
    }
};

QTEST_MAIN(RowPaintingTest)
#include "RowPaintingTest.moc"
