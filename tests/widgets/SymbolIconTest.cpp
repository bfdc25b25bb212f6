/*
 * Checks SymbolIcon's drawing of named symbols into images, pixmaps and icons against pixel
 * evidence. It covers that every name the views use is known and draws something other than the
 * placeholder, that direction-bearing arrows and chevrons swap in a right-to-left layout, and that
 * filled symbols keep their cut-out. It also checks that tints colour the glyph, that colourless
 * icons take the palette's WindowText, that menu symbols contrast 3:1 with the highlight, and that
 * status dots contrast 3:1 and measure 8 points. Tests that change the application palette restore
 * the original before they finish, so later tests see the starting palette.
 */
#include "Contrast.h"
#include "SymbolIcon.h"
#include "Tint.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QScopeGuard>
#include <QtTest>

class SymbolIconTest : public QObject
{
    Q_OBJECT

private:
    // Counts pixels whose alpha is above 128, so faint anti-aliased edges do not count; a 48×48
    // image has 2304 pixels, and the symbol test asks for more than 40 of them.
    static int opaquePixels(const QImage &image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 128;
        return count;
    }

private Q_SLOTS:
    // Each symbol name serves as both the row tag and the data, so a failing row names its symbol.
    void everySymbolTheViewsUseIsDrawn_data()
    {
        QTest::addColumn<QString>("name");
        const char *names[] = {
            // tray, dashboard, overview, settings and about
            "checkmark.circle.fill", "exclamationmark.triangle.fill", "xmark.circle.fill", "xmark.octagon.fill",
            "wrench.and.screwdriver", "wrench.and.screwdriver.fill", "exclamationmark.icloud.fill",
            "questionmark.circle", "exclamationmark.triangle", "doc.text.magnifyingglass", "gearshape",
            "arrow.clockwise", "timer", "checkmark.circle", "eye.fill", "key.fill", "lock.shield", "globe",
            "bubble.left.and.bubble.right", "chevron.left.forwardslash.chevron.right", "arrow.up.right",
            // the tabs
            "antenna.radiowaves.left.and.right", "arrow.down.right", "arrow.right", "arrow.triangle.2.circlepath",
            "arrow.up.arrow.down", "arrow.up.doc", "calendar.badge.clock", "calendar.badge.minus",
            "chart.xyaxis.line", "checkmark", "checkmark.seal", "checkmark.seal.fill", "checkmark.shield",
            "checkmark.shield.fill", "chevron.down", "chevron.right", "chevron.up", "clock",
            "clock.arrow.circlepath", "doc.text", "ellipsis.circle", "eye", "folder", "info.circle", "pause.circle.fill",
            "pause.fill", "pencil", "person.circle", "play.circle", "play.fill", "plus", "plus.bubble", "plus.circle",
            "square.grid.2x2", "trash", "icloud.slash",
            // mirrored layouts
            "arrow.up.left", "arrow.down.left", "arrow.left", "chevron.left"};
        // Tags are built from the same Latin-1 strings, so they must stay unique for every row to
        // be reported separately.
        for (const char *name : names)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everySymbolTheViewsUseIsDrawn()
    {
        QFETCH(QString, name);
        QVERIFY(SymbolIcon::isKnown(name));
        // A 48×48 black rendering is large enough for the pixel count and is compared as a whole
        // against the placeholder drawn from an unknown name.
        const QImage image = SymbolIcon::image(name, QSize(48, 48), Qt::black);
        QVERIFY2(opaquePixels(image) > 40, "the symbol draws something");
        // QImage equality compares pixels, so an equal result would mean the name silently fell
        // back to the placeholder.
        QVERIFY2(image != SymbolIcon::image(QStringLiteral("no.such.symbol"), QSize(48, 48), Qt::black),
                 "the symbol is not the placeholder");
    }

    // Each row pairs a symbol with the name expected in a right-to-left layout; rows whose two
    // names match cover symbols that keep their way.
    void arrowsAlongTheLinePointTheOtherWayMirrored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mirrored");
        QTest::newRow("a rising trend") << "arrow.up.right" << "arrow.up.left";
        QTest::newRow("a falling trend") << "arrow.down.right" << "arrow.down.left";
        QTest::newRow("a steady trend") << "arrow.right" << "arrow.left";
        QTest::newRow("the way a row opens") << "chevron.right" << "chevron.left";
        QTest::newRow("back") << "chevron.left" << "chevron.right";
        QTest::newRow("up and down keep their way") << "arrow.up.arrow.down" << "arrow.up.arrow.down";
        QTest::newRow("a turn keeps its way") << "arrow.clockwise" << "arrow.clockwise";
        QTest::newRow("play keeps its way") << "play.fill" << "play.fill";
        QTest::newRow("a symbol with no side") << "checkmark.circle.fill" << "checkmark.circle.fill";
    }

    // An arrow or chevron that points along the line of reading points the other way in a
    // mirrored layout, drawn as the mirror image of its left-to-right self; every other symbol is
    // itself. A symbol shown on a widget (a trend badge, a link's arrow) follows the widget's way.
    void arrowsAlongTheLinePointTheOtherWayMirrored()
    {
        QFETCH(QString, name);
        QFETCH(QString, mirrored);
        // Left-to-right always returns the name unchanged; only the right-to-left call may swap
        // it.
        QCOMPARE(SymbolIcon::forDirection(name, Qt::LeftToRight), name);
        QCOMPARE(SymbolIcon::forDirection(name, Qt::RightToLeft), mirrored);
        // The pixel mirror is checked only for swapped pairs, because a symbol that keeps its
        // name, such as play.fill, is not its own mirror image.
        if (mirrored != name) {
            const QImage image = SymbolIcon::image(name, QSize(48, 48), Qt::black);
            QCOMPARE(SymbolIcon::image(mirrored, QSize(48, 48), Qt::black), image.mirrored(true, false));
        }
        // A bare widget set to right-to-left shows that symbolPixmap takes its direction from the
        // widget and resolves the tint against that same widget.
        QWidget widget;
        widget.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(symbolPixmap({name, Tint::primary}, 24, &widget).toImage(),
                 SymbolIcon::pixmap(mirrored, 24, tintColor(Tint::primary, &widget)).toImage());
    }

    void filledSymbolsKeepTheirKnockOut()
    {
        // The check inside the filled circle is cut out, so the centre line is not all opaque.
        const QImage image = SymbolIcon::image(QStringLiteral("checkmark.circle.fill"), QSize(48, 48), Qt::black);
        // Pixel (24, 4) lies near the top edge of the 48×48 circle, where the fill must be nearly
        // opaque.
        QVERIFY(qAlpha(image.pixel(24, 4)) > 200);
        // Across row 29, from x = 14 to 35 (22 pixels), at least one pixel must fall below alpha
        // 60 where the mark is cut out.
        int transparent = 0;
        for (int x = 14; x < 36; ++x)
            transparent += qAlpha(image.pixel(x, 29)) < 60;
        QVERIFY(transparent > 0);
    }

    void anUnknownNameDrawsThePlaceholder()
    {
        // An unknown name and an empty string must give the same placeholder, which draws at least
        // one opaque pixel.
        QVERIFY(!SymbolIcon::isKnown(QStringLiteral("made.up.symbol")));
        const QImage a = SymbolIcon::image(QStringLiteral("made.up.symbol"), QSize(32, 32), Qt::black);
        const QImage b = SymbolIcon::image(QString(), QSize(32, 32), Qt::black);
        QVERIFY(opaquePixels(a) > 0);
        QCOMPARE(a, b);
        // A zero size must give a null image rather than a drawing.
        QVERIFY(SymbolIcon::image(QStringLiteral("x"), QSize(0, 0), Qt::black).isNull());
    }

    void theTintColoursEveryPixel()
    {
        const QColor tint(0x12, 0x80, 0xf0);
        // Converting to Format_ARGB32 makes pixel() return unpremultiplied colour, so opaque
        // pixels can be compared to the tint exactly.
        const QImage image = SymbolIcon::image(QStringLiteral("xmark.octagon.fill"), QSize(40, 40), tint)
                                 .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Only fully opaque pixels are checked, because anti-aliased edges blend in
                // transparency.
                if (qAlpha(pixel) == 255)
                    QCOMPARE(QColor(pixel).rgb(), tint.rgb());
            }
    }

    void anIconWithoutColourFollowsThePalette()
    {
        // The palette is swapped to a white WindowText and then a black one, and the icon made
        // under each must take that colour.
        const QPalette original = QApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
        QApplication::setPalette(dark);
        const QImage light =
            SymbolIcon::icon(QStringLiteral("checkmark.circle.fill")).pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
        QPalette bright = original;
        bright.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
        QApplication::setPalette(bright);
        const QImage darkGlyph =
            SymbolIcon::icon(QStringLiteral("checkmark.circle.fill")).pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
        QApplication::setPalette(original);

        // Pixel (16, 2) of the 32-pixel icon lies on the filled circle's top edge, so it carries
        // the glyph colour.
        QCOMPARE(QColor(light.pixel(16, 2)).rgb(), QColor(Qt::white).rgb());
        QCOMPARE(QColor(darkGlyph.pixel(16, 2)).rgb(), QColor(Qt::black).rgb());
    }

    // A menu entry's symbol stands out 3:1 from the highlight of the entry under the pointer, as
    // its text does, also in high-contrast themes where the text colour would vanish there.
    void aMenuSymbolReadsOnTheHighlight_data()
    {
        // Each row gives the window, text, highlight and highlighted-text colours of one theme,
        // including high-contrast themes where the text colour matches the highlight.
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QColor>("highlightedText");
        QTest::newRow("light, mid-blue highlight") << QColor("#efefef") << QColor("#000000") << QColor("#308cc6")
                                                   << QColor("#ffffff");
        QTest::newRow("high contrast, white on black, yellow highlight")
            << QColor("#000000") << QColor("#ffffff") << QColor("#ffff00") << QColor("#000000");
        QTest::newRow("high contrast, black on white, violet highlight")
            << QColor("#ffffff") << QColor("#000000") << QColor("#37006e") << QColor("#ffffff");
    }

    void aMenuSymbolReadsOnTheHighlight()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        QFETCH(QColor, highlight);
        QFETCH(QColor, highlightedText);
        const QPalette original = QApplication::palette();
        // The guard restores the palette even when a QVERIFY or QCOMPARE returns from the test
        // early.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
        QPalette palette = original;
        // Both Active and Inactive groups are set, so the colours hold whether or not the popup's
        // window has focus.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
                palette.setColor(group, role, window);
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                palette.setColor(group, role, text);
            palette.setColor(group, QPalette::Highlight, highlight);
            palette.setColor(group, QPalette::HighlightedText, highlightedText);
        }
        QApplication::setPalette(palette);
        QMenu menu;
        QAction *edit = menu.addAction(SymbolIcon::menuIcon(QStringLiteral("pencil")), QStringLiteral("Edit"));
        menu.addAction(SymbolIcon::menuIcon(QStringLiteral("trash")), QStringLiteral("Delete"));
        // The menu must be exposed before setActiveAction highlights Edit and grab renders it;
        // otherwise the grabbed image would not show the highlight.
        menu.popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.setActiveAction(edit);
        const QImage image = menu.grab().toImage();
        // The symbol's column: the entry's leading part, before its text.
        const QRect entry = menu.actionGeometry(edit);
        // The symbol area is taken as a square as wide as the entry is tall, at the entry's
        // leading edge.
        const QRect symbol(entry.left(), entry.top(), entry.height(), entry.height());
        // This confirms the highlight really fills that square, so the contrast below is measured
        // against the drawn background.
        QCOMPARE(image.pixelColor(symbol.topLeft() + QPoint(2, 2)).rgb(), highlight.rgb());
        const QColor ink = Contrast::mostDistinct(image, symbol, highlight);
        // The failure message names the chosen ink and the highlight in hex.
        QVERIFY2(Contrast::ratio(ink, highlight) >= 3.0, qPrintable(ink.name() + u' ' + highlight.name()));
    }

    // A status dot stands out 3:1 from a light menu and from a dark one, in each status colour.
    void aStatusDotStandsOutOnLightAndDarkMenus_data()
    {
        // The six status colours are each checked against four menu backgrounds.
        QTest::addColumn<QColor>("colour");
        QTest::newRow("green") << QColor(0x34, 0xc7, 0x59);
        QTest::newRow("yellow") << QColor(0xff, 0xcc, 0x00);
        QTest::newRow("orange") << QColor(0xff, 0x95, 0x00);
        QTest::newRow("red") << QColor(0xff, 0x3b, 0x30);
        QTest::newRow("blue") << QColor(0x00, 0x7a, 0xff);
        QTest::newRow("gray") << QColor(0x8e, 0x8e, 0x93);
    }

    void aStatusDotStandsOutOnLightAndDarkMenus()
    {
        QFETCH(QColor, colour);
        // The backgrounds run from white and light grey to dark grey and black, covering both
        // light and dark menus.
        for (const QColor &menu : {QColor("#ffffff"), QColor("#efefef"), QColor("#2a2a2a"), QColor("#000000")}) {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(menu);
            {
                QPainter painter(&image);
                painter.drawPixmap(4, 4, SymbolIcon::statusDot(colour));
            }
            const QColor ink = Contrast::mostDistinct(image, image.rect(), menu);
            QVERIFY2(Contrast::ratio(ink, menu) >= 3.0, qPrintable(ink.name() + QStringLiteral(" on ") + menu.name()));
        }
    }

    void aStatusDotIsAnEightPointCircle()
    {
        // At device pixel ratio 2.0 the 8×8-point dot must be 16×16 pixels.
        const QPixmap dot = SymbolIcon::statusDot(Qt::red, 2.0);
        QCOMPARE(dot.deviceIndependentSize(), QSizeF(8, 8));
        const QImage image = dot.toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(16, 16));
        // The centre pixel is solid red and the corner is fully transparent, so the dot is round
        // rather than a filled square.
        QCOMPARE(QColor(image.pixel(8, 8)).rgb(), QColor(Qt::red).rgb());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }
};

// QTEST_MAIN creates a QApplication, which the widgets, menus and palette calls need.
QTEST_MAIN(SymbolIconTest)
#include "SymbolIconTest.moc"
