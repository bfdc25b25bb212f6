// A button with a symbol and a text is, mirrored, the mirror image of its left-to-right self:
// at its natural width, at the style's minimum width and stretched across a screen.
#include "SymbolButton.h"
#include "SymbolIcon.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>

namespace {

// The columns of `button` that its red symbol and its dark text cover, each as first..last.
struct Parts
{
    std::pair<int, int> symbol{-1, -1};
    std::pair<int, int> text{-1, -1};
};

void extend(std::pair<int, int>& span, int x)
{
    span = span.first < 0 ? std::pair(x, x) : std::pair(span.first, x);
}

Parts partsOf(QWidget& button)
{
    const QImage picture = button.grab().toImage();
    Parts parts;
    for (int x = 0; x < picture.width(); ++x) {
        bool symbol = false;
        bool text = false;
        for (int y = 3; y < picture.height() - 3; ++y) {
            const QColor c = picture.pixelColor(x, y);
            symbol = symbol || (c.red() > 150 && c.green() < 100 && c.blue() < 100);
            text = text || (c.red() < 110 && c.green() < 110 && c.blue() < 110);
        }
        if (symbol)
            extend(parts.symbol, x);
        if (text)
            extend(parts.text, x);
    }
    return parts;
}

// `span` of a button `width` wide seen in a mirror.
std::pair<int, int> mirrored(std::pair<int, int> span, int width)
{
    return {width - 1 - span.second, width - 1 - span.first};
}

bool near(std::pair<int, int> a, std::pair<int, int> b)
{
    return std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
}

QString describe(std::pair<int, int> span)
{
    return QStringLiteral("%1..%2").arg(span.first).arg(span.second);
}

} // namespace

class SymbolButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mirroredItIsTheMirrorImage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("extraWidth");
        QTest::newRow("at its natural width") << QStringLiteral("Acknowledge") << 0;
        QTest::newRow("at the style's minimum width") << QStringLiteral("Pause") << 0;
        QTest::newRow("stretched across a screen") << QStringLiteral("Delete") << 400;
    }

    // The symbol and the text each land where the mirror puts them, within a pixel (a text's
    // letters are not mirrored, so its two ends differ by their side bearings), the symbol before
    // the text and the two about the middle of the button.
    void mirroredItIsTheMirrorImage()
    {
        QFETCH(QString, text);
        QFETCH(int, extraWidth);
        Parts parts[2];
        int width = 0;
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            // The whole application mirrored, as -reverse does: a painter takes its direction
            // from the application.
            QGuiApplication::setLayoutDirection(direction);
            const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
            SymbolButton button(SymbolIcon::icon(QStringLiteral("play.fill"), Qt::red), text);
            button.resize(button.sizeHint().width() + extraWidth, button.sizeHint().height());
            width = button.width();
            parts[direction == Qt::RightToLeft] = partsOf(button);
        }
        const Parts& ltr = parts[0];
        const Parts rtl{mirrored(parts[1].symbol, width), mirrored(parts[1].text, width)};
        QVERIFY2(ltr.symbol.first >= 0 && ltr.text.first >= 0, "nothing drawn");
        QVERIFY2(near(ltr.symbol, rtl.symbol), qPrintable(describe(ltr.symbol) + u' ' + describe(rtl.symbol)));
        QVERIFY2(near(ltr.text, rtl.text), qPrintable(describe(ltr.text) + u' ' + describe(rtl.text)));
        QVERIFY(ltr.symbol.second < ltr.text.first);
        const int middle = (ltr.symbol.first + ltr.text.second) / 2;
        QVERIFY2(std::abs(middle - width / 2) <= 2, qPrintable(QString::number(middle)));
    }
};

QTEST_MAIN(SymbolButtonTest)
#include "SymbolButtonTest.moc"
