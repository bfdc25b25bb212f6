// Links read on every theme: the colour a message's links and the link labels are drawn in is the
// palette's link colour where that reads at least 4.5:1 on the window and on the base, and a
// readable colour of the same hue where it does not. Checked on the colours the text is drawn
// with, in light and dark palettes.
#include "LinkLabel.h"
#include "MessageTextView.h"
#include "StatusMarkdownContent.h"
#include "ThemeReadability.h"

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace {

// WCAG 2 relative luminance and contrast ratio.
double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double x = luminance(a);
    const double y = luminance(b);
    return (qMax(x, y) + 0.05) / (qMin(x, y) + 0.05);
}

QPalette paletteOf(const char* window, const char* base, const char* text, const char* link)
{
    QPalette palette = ThemeReadability::palette(window, base, text);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Link, QColor(link));
    return palette;
}

// The colours the anchors of a document are drawn in.
QList<QColor> anchorColours(const QTextDocument* document)
{
    QList<QColor> colours;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor())
                colours << format.foreground().color();
        }
    }
    return colours;
}

QList<QColor> messageLinkColours()
{
    StatusMarkdownContent view(QStringLiteral("See [the runbook](https://status.example.com/x), <https://e.com> "
                                              "or <ops@example.com>.\n\n- [item](https://e.com/a)\n\nA|B\n---|---\n"
                                              "[cell](https://e.com/b)|x"));
    QList<QColor> colours;
    for (const MessageTextView* text : view.findChildren<MessageTextView*>())
        colours << anchorColours(text->document());
    return colours;
}

// A label builds its document when it is first measured.
QList<QTextDocument*> labelDocuments(const LinkLabel& label)
{
    (void)label.sizeHint();
    return label.findChildren<QTextDocument*>();
}

QList<QColor> labelLinkColours(const LinkLabel& label)
{
    QList<QColor> colours;
    for (const QTextDocument* document : labelDocuments(label))
        colours << anchorColours(document);
    return colours;
}

struct PaletteScope
{
    explicit PaletteScope(const QPalette& palette) { QApplication::setPalette(palette); }
    ~PaletteScope() { QApplication::setPalette(saved); }
    QPalette saved = QApplication::palette();
};

} // namespace

class LinkColorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksRead_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("asIs"); // the palette's own link colour reads and is taken

        QTest::newRow("light: the palette's link colour") << paletteOf("#efefef", "#ffffff", "#000000", "#0b57d0") << true;
        QTest::newRow("light: a dark red link is the palette's choice")
            << paletteOf("#f6f5f4", "#ffffff", "#2e3436", "#8b0000") << true;
        QTest::newRow("light: a pale link is darkened") << paletteOf("#f6f5f4", "#ffffff", "#2e3436", "#8ab4f8") << false;
        QTest::newRow("dark: a light link is the palette's choice")
            << paletteOf("#2d2d2d", "#1e1e1e", "#eeeeee", "#8ab4f8") << true;
        QTest::newRow("dark (Fusion): a mid blue is lightened")
            << paletteOf("#353535", "#191919", "#ffffff", "#2a82da") << false;
        QTest::newRow("dark (gtk3): a deep blue on the card is lightened")
            << paletteOf("#353535", "#2d2d2d", "#eeeeec", "#1a73e8") << false;
        QTest::newRow("dark: a link as dark as the window is lightened")
            << paletteOf("#202020", "#202020", "#ffffff", "#0000ff") << false;
        // Lists and message cards sit on the base, which need not be the window's shade.
        QTest::newRow("dark: a link that reads on the window but not on a lighter list is lightened")
            << paletteOf("#121212", "#383838", "#ffffff", "#5c8fd6") << false;
        QTest::newRow("light: a link that reads on the window but not on a grey list is darkened")
            << paletteOf("#ffffff", "#d4d4d4", "#000000", "#2f6bc4") << false;
    }

    void linksRead()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, asIs);
        PaletteScope scope(palette);
        const QColor link = palette.color(QPalette::Link);
        LinkLabel label(QUrl(QStringLiteral("https://status.example.com")), QStringLiteral("status.example.com"));

        const QList<QColor> message = messageLinkColours();
        const QList<QColor> labelled = labelLinkColours(label);
        QCOMPARE(message.size(), 5);
        QCOMPARE(labelled.size(), 1);
        for (const QColor& colour : message + labelled) {
            QVERIFY2(contrast(colour, palette.color(QPalette::Window)) >= 4.5, qPrintable(colour.name()));
            QVERIFY2(contrast(colour, palette.color(QPalette::Base)) >= 4.5, qPrintable(colour.name()));
            if (asIs) {
                QCOMPARE(colour.rgb(), link.rgb());
            } else {
                // Still the link's hue, and no further from it than it takes to read.
                QVERIFY2(qAbs(colour.toHsl().hslHue() - link.toHsl().hslHue()) <= 3, qPrintable(colour.name()));
                const double target = contrast(colour, palette.color(QPalette::Window)) < contrast(colour, palette.color(QPalette::Base))
                    ? contrast(colour, palette.color(QPalette::Window))
                    : contrast(colour, palette.color(QPalette::Base));
                QVERIFY2(target < 5.5, qPrintable(QStringLiteral("%1 reads %2:1").arg(colour.name()).arg(target)));
            }
        }
    }

    // A theme switch redraws the links in the new theme's colour.
    void aThemeSwitchRecolours()
    {
        const QPalette light = paletteOf("#efefef", "#ffffff", "#000000", "#0b57d0");
        const QPalette dark = paletteOf("#353535", "#2d2d2d", "#eeeeec", "#1a73e8");
        PaletteScope scope(light);
        StatusMarkdownContent view(QStringLiteral("[runbook](https://e.com)"));
        LinkLabel label(QUrl(QStringLiteral("https://e.com")), QStringLiteral("e.com"));
        QApplication::setPalette(dark);
        QCoreApplication::processEvents();
        auto* text = view.findChild<MessageTextView*>();
        for (const QList<QColor>& colours : {anchorColours(text->document()), labelLinkColours(label)}) {
            QCOMPARE(colours.size(), 1);
            QVERIFY2(contrast(colours.first(), dark.color(QPalette::Base)) >= 4.5, qPrintable(colours.first().name()));
            QVERIFY2(contrast(colours.first(), dark.color(QPalette::Window)) >= 4.5, qPrintable(colours.first().name()));
        }
    }

    // The label shows its text as typed and opens its own address, whatever the text says.
    void aLinkLabelShowsItsTextAndOpensItsAddress()
    {
        const QString text = QStringLiteral("<b>x</b> & \"y\" <a href='file:///etc/passwd'>z</a>");
        LinkLabel label(QUrl(QStringLiteral("https://e.com/a?b=1&c=2")), text);
        const QList<QTextDocument*> documents = labelDocuments(label);
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents.first()->toPlainText(), text);
        QCOMPARE(anchorColours(documents.first()).size(), 1);
        QVERIFY(!label.openExternalLinks());
        QVERIFY(label.textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
    }
};

QTEST_MAIN(LinkColorTest)
#include "LinkColorTest.moc"
