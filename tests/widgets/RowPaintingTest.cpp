// The pieces every painted row is drawn with: lines of text in a mirrored row, a badge and the
// texts on a selected row, the focus ring, and fonts scaled from the application font.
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

    // A selection is filled so that its text reads at 4.5:1: the theme's own highlight where its
    // text reads on it, else a deeper (or paler) shade of the same hue, never another colour.
    void aSelectionIsFilledSoItsTextReads_data()
    {
        QTest::addColumn<QPalette>("palette");
        for (const auto& [name, palette] : ThemeReadability::listThemes())
            QTest::newRow(name) << palette;
    }

    void aSelectionIsFilledSoItsTextReads()
    {
        QFETCH(QPalette, palette);
        QListView view;
        view.setPalette(palette);
        for (const bool active : {true, false}) {
            QStyleOptionViewItem option = RowProbe::option(&view, {200, 40}, QStyle::State_Selected);
            option.state.setFlag(QStyle::State_Active, active);
            const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
            const QColor highlight = palette.color(group, QPalette::Highlight);
            const QColor text = palette.color(group, QPalette::HighlightedText);
            QImage image(option.rect.size(), QImage::Format_RGB32);
            image.fill(Qt::magenta);
            QPainter painter(&image);
            RowPainting::drawBackground(&painter, option);
            painter.end();
            const QColor fill = image.pixelColor(option.rect.center());
            QCOMPARE(fill, RowPainting::selectionColour(option));
            QCOMPARE(RowPainting::textColour(option), text);
            QCOMPARE(RowPainting::secondaryColour(option), text);
            const double ratio = Contrast::ratio(text, fill);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2 at %3:1").arg(text.name(), fill.name()).arg(ratio)));
            if (Contrast::ratio(text, highlight) >= 4.6) {
                QCOMPARE(fill, highlight);
            } else if (highlight.hslSaturation() > 20) {
                QVERIFY2(qAbs(fill.hslHue() - highlight.hslHue()) <= 3,
                         qPrintable(fill.name() + QStringLiteral(" for ") + highlight.name()));
            }
        }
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
        for (const auto& [name, palette] : ThemeReadability::listThemes())
            QTest::newRow(name) << palette;
    }

    void aSymbolStandsOutFromTheSelection()
    {
        QFETCH(QPalette, palette);
        QListView view;
        view.setPalette(palette);
        const QStyleOptionViewItem selected = RowProbe::option(&view, {200, 40}, QStyle::State_Selected);
        const QStyleOptionViewItem plain = RowProbe::option(&view, {200, 40}, QStyle::State_None);
        // What a selected row is filled with.
        const QColor highlight = RowPainting::selectionColour(selected);
        for (Tint tint : {Tint::green, Tint::yellow, Tint::orange, Tint::red, Tint::blue, Tint::gray, Tint::secondary}) {
            const QColor drawn = Contrast::over(RowPainting::symbolColour(tint, selected), highlight);
            QVERIFY2(Contrast::ratio(drawn, highlight) >= 3.0,
                     qPrintable(QStringLiteral("tint %1: %2 on %3").arg(int(tint)).arg(drawn.name(), highlight.name())));
            QCOMPARE(RowPainting::symbolColour(tint, plain), tintColor(tint, &view));
        }
    }

    // The current row of a focused view is ringed, and only that row: a band along its edge that
    // stands out 3:1 from the list, and on a selected row a band inside it that stands out from the
    // selection. A row without the focus is drawn as it was.
    void theFocusedRowIsRinged_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("ringed");
        for (const auto& [name, palette] : ThemeReadability::listThemes()) {
            QTest::addRow("the focused current row, %s", name) << palette << int(QStyle::State_HasFocus) << true;
            QTest::addRow("the focused current row, selected, %s", name)
                << palette << int(QStyle::State_HasFocus | QStyle::State_Selected) << true;
            QTest::addRow("a selected row without the focus, %s", name) << palette << int(QStyle::State_Selected)
                                                                         << false;
            QTest::addRow("any other row, %s", name) << palette << int(QStyle::State_None) << false;
        }
    }

    void theFocusedRowIsRinged()
    {
        QFETCH(QPalette, palette);
        QFETCH(int, state);
        QFETCH(bool, ringed);
        QListView view;
        view.setPalette(palette);
        const QStyleOptionViewItem option = RowProbe::option(&view, {200, 40}, QStyle::State(state));
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QColor row = selected ? RowPainting::selectionColour(option) : palette.color(QPalette::Base);
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(row);
        QPainter painter(&image);
        RowPainting::drawFocusFrame(&painter, option);
        painter.end();

        const QColor list = palette.color(QPalette::Base);
        const int y = option.rect.center().y();
        if (!ringed) {
            QCOMPARE(RowProbe::count(image, image.rect(), row), image.width() * image.height());
            return;
        }
        // Every pixel of the outer band, on all four sides, stands out from the list.
        for (int d = 0; d < RowPainting::focusRingWidth; ++d) {
            for (const QPoint at : {QPoint(d, y), QPoint(image.width() - 1 - d, y), QPoint(100, d),
                                    QPoint(100, image.height() - 1 - d)}) {
                const double ratio = Contrast::ratio(image.pixelColor(at), list);
                QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("(%1, %2) at %3:1").arg(at.x()).arg(at.y()).arg(ratio)));
            }
        }
        // The ring's innermost band stands out from the row inside it.
        int inner = 0;
        while (image.pixelColor(inner + 1, y) != row)
            ++inner;
        const double ratio = Contrast::ratio(image.pixelColor(inner, y), row);
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("the inner band at %1:1").arg(ratio)));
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
