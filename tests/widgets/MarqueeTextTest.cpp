#include "DrawnText.h"
#include "MarqueeText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

namespace {

// The columns of `image` that hold anything but its first pixel's colour, cut out: where the
// text sits no longer counts, only what it looks like.
QImage inked(const QImage& image)
{
    const QRgb background = image.pixel(0, 0);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? image : image.copy(first, 0, last - first + 1, image.height());
}

// Whole-pixel advances, so the same text draws the same pixels at either edge.
QFont wholePixelFont()
{
    QFont font = QApplication::font();
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

QImage drawn(const QString& text, int width, Qt::LayoutDirection direction)
{
    MarqueeText title(text, 22);
    title.setFont(wholePixelFont());
    title.setLayoutDirection(direction);
    title.setAutoFillBackground(true);
    title.resize(width, 22);
    return title.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the title shows, set as a paragraph of its own direction.
QImage inItsOwnDirection(const QString& text, int width)
{
    MarqueeText title(text, 22);
    title.setFont(wholePixelFont());
    title.resize(width, 22);
    QImage image(width, 22, QImage::Format_RGB32);
    image.fill(title.palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setFont(wholePixelFont());
    painter.setPen(title.palette().color(QPalette::WindowText));
    painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(image.rect(), Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     title.shownText());
    return image;
}

} // namespace

class MarqueeTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longTextIsCutAtTheEndButReadInFull()
    {
        const QString title = QStringLiteral("Database failover in the eu-west region affecting checkout and login");
        MarqueeText text(title, 22);
        text.resize(120, 22);
        const QString shown = text.shownText();
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(title.startsWith(shown.chopped(1)));
        QCOMPARE(text.accessibleName(), title);
    }

    void fittingTextIsShownWhole()
    {
        MarqueeText text(QStringLiteral("API"), 22);
        text.resize(300, 22);
        QCOMPARE(text.shownText(), QStringLiteral("API"));
    }

    // Given the width it asks for, a title is drawn whole: the width is not rounded below what
    // its letters take, in fonts whose letters fall between whole pixels.
    void aTitleGivenItsOwnWidthIsDrawnWhole_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<QString>("text");
        for (const auto& [family, points] : {std::pair<const char*, qreal>{"DejaVu Sans", 10.0},
                                             {"DejaVu Serif", 11.5},
                                             {"DejaVu Sans", 13.0}}) {
            for (const char* text : {"Slow checkout", "Elevated search latency", "Card declines on checkout",
                                     "Webhook deliveries are delayed", "Nightly reconciliation", "Mobile Backend"})
                QTest::addRow("%s in %s %.1f", text, family, points) << family << points << text;
        }
    }

    void aTitleGivenItsOwnWidthIsDrawnWhole()
    {
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(QString, text);
        QFont font(family);
        font.setPointSizeF(points);
        MarqueeText title(text, 22);
        title.setFont(font);
        title.resize(title.sizeHint());
        QCOMPARE(title.shownText(), text);
        QCOMPARE(DrawnText::of(&title), QStringList{text});
    }

    void keepsItsHeightWhateverTheText()
    {
        QWidget host;
        auto* layout = new QHBoxLayout(&host);
        auto* empty = new MarqueeText(QString(), 34, &host);
        layout->addWidget(empty);
        host.resize(400, 200);
        host.show();
        QCOMPARE(empty->height(), 34);
        QCOMPARE(empty->width(), 400 - layout->contentsMargins().left() - layout->contentsMargins().right());
    }

    // A title as long as a message, or a letter under a hundred thousand marks, is cut to what a
    // line can show before it is measured or drawn; a screen reader still reads all of it.
    void hostileTitlesAreCutBeforeTheyAreMeasured_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownStart");
        QTest::newRow("a megabyte of words") << QStringLiteral("outage ").repeated(150000) << QStringLiteral("outage outage");
        QTest::newRow("a letter under many marks")
            << QStringLiteral("a") + QString(100000, QChar(0x301)) + QStringLiteral(" down") << QStringLiteral("a\u0301");
        QTest::newRow("joiners") << QString(100000, QChar(0x200D)) + QStringLiteral("down") << QStringLiteral("\u200D");
        QTest::newRow("characters outside the basic plane, cut between a pair")
            << QStringLiteral("x") + QStringLiteral("\U0001F525").repeated(2000) << QStringLiteral("x\U0001F525");
    }

    void hostileTitlesAreCutBeforeTheyAreMeasured()
    {
        QFETCH(QString, title);
        QFETCH(QString, shownStart);
        MarqueeText text(title, 22);
        text.resize(100000, 22);
        const QString shown = text.shownText();
        QVERIFY2(shown.size() <= MarqueeText::longestLine + 1, qPrintable(QString::number(shown.size())));
        QVERIFY(shown.startsWith(shownStart));
        QVERIFY(!shown.back().isHighSurrogate());
        QVERIFY(text.sizeHint().width() < 100000 * 8);
        QCOMPARE(text.accessibleName(), title);
    }

    // A text is cut to what a line can show before it is elided: what is drawn is what eliding the
    // whole text would draw, at any width, from either end or in the middle.
    void cuttingFirstDrawsWhatTheWholeWouldDraw_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::TextElideMode>("mode");
        QTest::addColumn<int>("width");
        QString address = QStringLiteral("https://shop.example.com/health?probe=");
        for (int k = 0; address.size() < 20000; ++k)
            address += QStringLiteral("region-%1,").arg(k);
        address += QStringLiteral("&end=tail");
        const QString words = QStringLiteral("Database failover in progress. ").repeated(700);
        for (const int width : {40, 280, 2000}) {
            QTest::addRow("an address in its middle, %d px", width) << address << Qt::ElideMiddle << width;
            QTest::addRow("words at their end, %d px", width) << words << Qt::ElideRight << width;
            QTest::addRow("words in their middle, %d px", width) << words << Qt::ElideMiddle << width;
        }
    }

    void cuttingFirstDrawsWhatTheWholeWouldDraw()
    {
        QFETCH(QString, text);
        QFETCH(Qt::TextElideMode, mode);
        QFETCH(int, width);
        const QFontMetrics metrics(QApplication::font());
        QCOMPARE(MarqueeText::shownText(text, metrics, width, mode), metrics.elidedText(text, mode, width));
    }

    // An address as long as a message keeps its start and its end around the cut, and is never
    // cut between the halves of a character outside the basic plane.
    void longValuesAreCutInTheirMiddle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("a megabyte address")
            << QStringLiteral("https://example.com/") + QString(1000000, u'a') + QStringLiteral("/status")
            << QStringLiteral("https://example.com/aaa") << QStringLiteral("aaa/status");
        QTest::newRow("characters outside the basic plane at both cuts")
            << QStringLiteral("\U0001F525").repeated(5000) << QStringLiteral("\U0001F525") << QStringLiteral("\U0001F525");
        QTest::newRow("odd cuts") << QStringLiteral("x") + QStringLiteral("\U0001F525").repeated(5000) + QStringLiteral("y")
                                  << QStringLiteral("x\U0001F525") << QStringLiteral("\U0001F525y");
        QTest::newRow("marks in both halves")
            << QStringLiteral("a") + QString(100000, QChar(0x301)) + QStringLiteral("b") + QString(100000, QChar(0x301))
            << QStringLiteral("a\u0301") << QStringLiteral("\u0301");
    }

    void longValuesAreCutInTheirMiddle()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const QString cut = MarqueeText::oneLine(text, Qt::ElideMiddle);
        QVERIFY2(cut.size() <= MarqueeText::longestLine + 1, qPrintable(QString::number(cut.size())));
        QVERIFY(cut.startsWith(start));
        QVERIFY(cut.endsWith(end));
        QVERIFY(cut.contains(QChar(0x2026)));
        for (qsizetype i = 0; i < cut.size(); ++i) {
            if (cut.at(i).isHighSurrogate())
                QVERIFY(i + 1 < cut.size() && cut.at(i + 1).isLowSurrogate());
            if (cut.at(i).isLowSurrogate())
                QVERIFY(i > 0 && cut.at(i - 1).isHighSurrogate());
        }
        const QFontMetrics metrics(QApplication::font());
        const QString shown = MarqueeText::shownText(text, metrics, 300, Qt::ElideMiddle);
        QVERIFY(metrics.horizontalAdvance(shown) <= 300);
        QVERIFY(shown.contains(QChar(0x2026)));
    }

    // A title reads in its own direction whatever the window's: a Hebrew title in a left-to-right
    // window, cut or whole, looks as it does in a right-to-left one (its brackets and its ellipsis
    // at the ends a Hebrew reader expects), and a Latin one in a mirrored window as in a plain one.
    void aTitleReadsInItsOwnDirection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("mirroredApplication");
        const QString hebrew = QStringLiteral("\u05E9\u05E8\u05EA \u05E8\u05D0\u05E9\u05D9 (\u05D2\u05D9\u05D1\u05D5\u05D9)");
        const QString cut = hebrew + QStringLiteral(" \u05D1\u05D0\u05D9\u05E8\u05D5\u05E4\u05D4");
        const QString arabic = QStringLiteral("\u062E\u0627\u062F\u0645 api.example.com!");
        const QString latin = QStringLiteral("Checkout errors (eu-west)!");
        QTest::newRow("a Hebrew title ending in a bracket") << hebrew << 400 << false;
        QTest::newRow("a Hebrew title cut short") << cut << 90 << false;
        QTest::newRow("a Hebrew title cut short, mirrored application") << cut << 90 << true;
        QTest::newRow("an Arabic name with a Latin address") << arabic << 400 << false;
        QTest::newRow("a Latin title ending in a mark, mirrored application") << latin << 400 << true;
        QTest::newRow("a Latin title cut short, mirrored application")
            << QStringLiteral("Database failover (eu-west) in progress") << 90 << true;
    }

    void aTitleReadsInItsOwnDirection()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, mirroredApplication);
        QApplication::setLayoutDirection(mirroredApplication ? Qt::RightToLeft : Qt::LeftToRight);
        const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        const QImage expected = inked(inItsOwnDirection(text, width));
        QCOMPARE(inked(drawn(text, width, Qt::LeftToRight)), expected);
        QCOMPARE(inked(drawn(text, width, Qt::RightToLeft)), expected);
    }

    void showsOneLineAndNoMarkup()
    {
        MarqueeText text(QStringLiteral("<b>Outage</b>\nsecond line"), 22);
        text.resize(1000, 22);
        QCOMPARE(text.shownText(), QStringLiteral("<b>Outage</b> second line"));
    }
};

QTEST_MAIN(MarqueeTextTest)
#include "MarqueeTextTest.moc"
