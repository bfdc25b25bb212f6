// Badges as painted, in light and dark themes: every tint a view gives a badge is painted into an
// image over the theme's background, and the badge's fill and its text are read back from the
// pixels. The text must read at 4.5:1 on the fill, and the fill must stay a faint wash of the
// colour (a solid fill would hide text of its own colour).

#include "Badge.h"
#include "BadgeLook.h"
#include "Contrast.h"
#include "SymbolBadge.h"
#include "Tint.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QtTest>

Q_DECLARE_METATYPE(Tint)

namespace {

struct Theme
{
    const char *name;
    QColor window;
    QColor base;
    QColor text;
};

// Light and dark desktops as they come: a plain light style, a grey light one, a neutral dark one
// and a blue-grey dark one with a darker list base.
const Theme themes[] = {
    {"light", QColor(0xef, 0xef, 0xef), QColor(0xff, 0xff, 0xff), QColor(0x00, 0x00, 0x00)},
    {"light grey", QColor(0xf0, 0xf0, 0xf0), QColor(0xfa, 0xfa, 0xfa), QColor(0x20, 0x20, 0x20)},
    {"dark", QColor(0x1e, 0x1e, 0x1e), QColor(0x2a, 0x2a, 0x2a), QColor(0xff, 0xff, 0xff)},
    {"dark blue-grey", QColor(0x20, 0x23, 0x26), QColor(0x14, 0x16, 0x18), QColor(0xfc, 0xfc, 0xfc)},
};

struct NamedTint
{
    const char *name;
    Tint tint;
};

const NamedTint tints[] = {
    {"green", Tint::green}, {"yellow", Tint::yellow}, {"orange", Tint::orange},       {"red", Tint::red},
    {"blue", Tint::blue},   {"gray", Tint::gray},     {"secondary", Tint::secondary},
};

QPalette paletteOf(const Theme &theme)
{
    QPalette palette = QApplication::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, theme.window);
        palette.setColor(group, QPalette::Base, theme.base);
        palette.setColor(group, QPalette::WindowText, theme.text);
        palette.setColor(group, QPalette::Text, theme.text);
        palette.setColor(group, QPalette::ButtonText, theme.text);
    }
    return palette;
}

void addTintRows(const QList<qreal> &opacities)
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<Tint>("tint");
    QTest::addColumn<qreal>("opacity");
    for (int t = 0; t < int(std::size(themes)); ++t)
        for (const NamedTint &tint : tints)
            for (const qreal opacity : opacities)
                QTest::addRow("%s on %s, fill %.2f", tint.name, themes[t].name, opacity)
                    << t << tint.tint << opacity;
}

struct Measured
{
    QColor fill;
    QColor text;
};

// The badge's fill, read beside its text, and the text as drawn: the pixel inside the badge that
// stands out most from the fill.
Measured measure(const QImage &image, const QRect &badge, int hInset)
{
    Measured m;
    m.fill = image.pixelColor(badge.left() + hInset / 2, badge.center().y());
    m.text = Contrast::mostDistinct(image, badge.adjusted(hInset / 2, 1, -hInset / 2, -1), m.fill);
    return m;
}

void checkBadge(const Measured &m, const QColor &background)
{
    const double fillStep = Contrast::ratio(m.fill, background);
    const double text = Contrast::ratio(m.text, m.fill);
    QVERIFY2(m.fill != background, "no fill painted");
    QVERIFY2(fillStep < 2.0, qPrintable(QStringLiteral("the fill %1 is not faint on %2 (%3:1)")
                                            .arg(m.fill.name(), background.name())
                                            .arg(fillStep, 0, 'f', 2)));
    QVERIFY2(text >= 4.5, qPrintable(QStringLiteral("text %1 on fill %2 reads at %3:1")
                                         .arg(m.text.name(), m.fill.name())
                                         .arg(text, 0, 'f', 2)));
}

} // namespace

class BadgeContrastTest : public QObject
{
    Q_OBJECT

private:
    QPalette m_original;
    QFont m_originalFont;

private Q_SLOTS:
    void initTestCase()
    {
        m_original = QApplication::palette();
        m_originalFont = QApplication::font();
        // Large type, so the glyphs' stems are solid and the text's colour can be read back from
        // the pixels.
        QFont large = m_originalFont;
        large.setPixelSize(44);
        QApplication::setFont(large);
    }

    void cleanup() { QApplication::setPalette(m_original); }

    void cleanupTestCase() { QApplication::setFont(m_originalFont); }

    void badgeWidgetTextReadsOnItsFill_data() { addTintRows({0.15}); }
    void badgeWidgetTextReadsOnItsFill()
    {
        QFETCH(int, theme);
        QFETCH(Tint, tint);
        QFETCH(qreal, opacity);
        QApplication::setPalette(paletteOf(themes[theme]));
        QWidget host;
        host.setAutoFillBackground(true);
        auto *badge = new Badge(&host);
        badge->setBadge(QStringLiteral("Maintenance"), tintColor(tint, &host), opacity, 8, 4, 6, TextStyle::caption2);
        badge->adjustSize();
        badge->move(6, 6);
        host.resize(badge->width() + 12, badge->height() + 12);

        QImage image(host.size(), QImage::Format_RGB32);
        host.render(&image);
        checkBadge(measure(image, badge->geometry(), 8), themes[theme].window);
    }

    void paintedBadgeTextReadsOnItsFill_data() { addTintRows({0.15, 0.2}); }
    void paintedBadgeTextReadsOnItsFill()
    {
        QFETCH(int, theme);
        QFETCH(Tint, tint);
        QFETCH(qreal, opacity);
        QApplication::setPalette(paletteOf(themes[theme]));
        QWidget list; // rows are painted on a list's base
        BadgeLook look;
        look.text = QStringLiteral("Critical");
        look.colour = tintColor(tint, &list);
        look.backgroundOpacity = opacity;
        look.bold = true;
        const QFont font = look.font();
        const QRect rect(QPoint(6, 6), look.size(font));

        QImage image(rect.size() + QSize(12, 12), QImage::Format_RGB32);
        image.fill(themes[theme].base);
        {
            QPainter painter(&image);
            look.paint(&painter, rect, font);
        }
        checkBadge(measure(image, rect, look.hInset), themes[theme].base);
    }

    void symbolBadgeTextReadsOnItsFill_data() { addTintRows({0.15}); }
    void symbolBadgeTextReadsOnItsFill()
    {
        QFETCH(int, theme);
        QFETCH(Tint, tint);
        QFETCH(qreal, opacity);
        QApplication::setPalette(paletteOf(themes[theme]));
        QWidget host;
        host.setAutoFillBackground(true);
        auto *badge = new SymbolBadge(&host);
        badge->setBadge(QStringLiteral("wrench.and.screwdriver.fill"), QStringLiteral("Scheduled"),
                        tintColor(tint, &host), opacity, 10, 5, 6, textStyleFont(TextStyle::caption));
        badge->adjustSize();
        badge->move(6, 6);
        host.resize(badge->width() + 12, badge->height() + 12);

        QImage image(host.size(), QImage::Format_RGB32);
        host.render(&image);
        // Text only: the label's area, beside the symbol.
        const auto *text = badge->findChild<QLabel *>(QStringLiteral("text"));
        QVERIFY(text);
        const QRect textArea(badge->mapTo(&host, text->geometry().topLeft()), text->size());
        Measured m;
        m.fill = image.pixelColor(badge->geometry().left() + 5, badge->geometry().center().y());
        m.text = Contrast::mostDistinct(image, textArea, m.fill);
        checkBadge(m, themes[theme].window);
    }

    // Status words are set as plain text in their tint, straight on the window.
    void tintedTextReadsOnTheWindowAndTheList_data() { addTintRows({0.0}); }
    void tintedTextReadsOnTheWindowAndTheList()
    {
        QFETCH(int, theme);
        QFETCH(Tint, tint);
        QApplication::setPalette(paletteOf(themes[theme]));
        QWidget host;
        const QColor text = tintColor(tint, &host);
        for (const QColor &background : {themes[theme].window, themes[theme].base}) {
            const double ratio = Contrast::ratio(Contrast::over(text, background), background);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2 reads at %3:1")
                                                  .arg(text.name(QColor::HexArgb), background.name())
                                                  .arg(ratio, 0, 'f', 2)));
        }
    }

    // Prominent buttons write white on their tint, in a light and a dark theme alike.
    void whiteTextReadsOnAProminentFill_data() { addTintRows({1.0}); }
    void whiteTextReadsOnAProminentFill()
    {
        QFETCH(int, theme);
        QFETCH(Tint, tint);
        QApplication::setPalette(paletteOf(themes[theme]));
        QWidget button;
        const QColor fill = tintFill(tint, &button);
        const double ratio = Contrast::ratio(Qt::white, Contrast::over(fill, themes[theme].window));
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("white on %1 reads at %2:1")
                                              .arg(fill.name(QColor::HexArgb))
                                              .arg(ratio, 0, 'f', 2)));
    }

    // A colour that already reads is left as the desktop's designers chose it.
    void aTintThatReadsIsKept_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("green on dark") << QColor(0x1e, 0x1e, 0x1e) << QColor(0x1e, 0x1e, 0x1e) << Tint::green
                                       << QColor(0x34, 0xc7, 0x59);
        QTest::newRow("yellow on dark") << QColor(0x1e, 0x1e, 0x1e) << QColor(0x1e, 0x1e, 0x1e) << Tint::yellow
                                        << QColor(0xff, 0xcc, 0x00);
    }
    void aTintThatReadsIsKept()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, base);
        QFETCH(Tint, tint);
        QFETCH(QColor, shown);
        QWidget host;
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Base, base);
        host.setPalette(palette);
        QCOMPARE(tintColor(tint, &host), shown);
    }
};

QTEST_MAIN(BadgeContrastTest)
#include "BadgeContrastTest.moc"
