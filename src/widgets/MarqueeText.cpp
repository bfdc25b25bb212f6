#include "MarqueeText.h"

#include "LeftOutText.h"
#include "RowPainting.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

MarqueeText::MarqueeText(const QString& text, int height, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(text);
}

void MarqueeText::setText(const QString& text)
{
    m_text = text;
    // Screen readers get the whole title, also when the drawn one is cut.
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString MarqueeText::bounded(const QString& text, Qt::TextElideMode mode, qsizetype longest)
{
    // Measuring and eliding a text shapes all of it, at every paint of a row or a title: a text
    // longer than any line can show is cut first, with an ellipsis, and what draws nothing (the
    // marks past the first few on one letter, long runs of joiners) is left out.
    QString line;
    if (text.size() > longest) {
        // Never between the two halves of a character outside the basic plane.
        const auto headOf = [&](qsizetype length) {
            if (text.at(length).isLowSurrogate() && text.at(length - 1).isHighSurrogate())
                --length;
            return QStringView(text).first(length);
        };
        const auto tailOf = [&](qsizetype length) {
            const qsizetype from = text.size() - length;
            return QStringView(text).sliced(text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate()
                                                ? from + 1
                                                : from);
        };
        const bool middle = mode == Qt::ElideMiddle;
        line.reserve(longest + 1);
        line.append(headOf(middle ? longest / 2 : longest));
        line.append(QChar(0x2026));
        if (middle)
            line.append(tailOf(longest / 2));
    } else {
        line = text;
    }
    return LeftOutText::removed(line);
}

QString MarqueeText::boundedWhole(const QString& text, qsizetype longest)
{
    return bounded(LeftOutText::removed(text), Qt::ElideRight, longest);
}

QString MarqueeText::oneLineWhole(const QString& text)
{
    return oneLine(LeftOutText::removed(text));
}

QString MarqueeText::oneLine(const QString& text, Qt::TextElideMode mode)
{
    QString line = bounded(text, mode);
    // Line breaks would otherwise be drawn as a second line or as boxes.
    for (QChar& c : line) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line;
}

QString MarqueeText::shownText() const
{
    return shownText(m_text, fontMetrics(), contentsRect().width());
}

QString MarqueeText::shownText(const QString& text, const QFontMetrics& metrics, int width, Qt::TextElideMode mode)
{
    return metrics.elidedText(oneLine(text, mode), mode, width);
}

QSize MarqueeText::sizeHint() const
{
    // Rounded up, never down: given this width, the title is drawn whole.
    return {int(std::ceil(QFontMetricsF(fontMetrics()).horizontalAdvance(oneLine(m_text)))), height()};
}

QSize MarqueeText::minimumSizeHint() const
{
    return {0, height()};
}

void MarqueeText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The window's direction puts the title at its leading edge; the title's own letters decide in
    // which order its parts read and at which end it is cut: a Hebrew title in an English window
    // keeps its closing bracket and its ellipsis where a Hebrew reader expects them.
    RowPainting::drawLine(&painter, contentsRect(), m_text, font(), palette().color(foregroundRole()),
                          layoutDirection());
}
