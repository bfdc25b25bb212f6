#include "MarqueeText.h"

#include <QPainter>
#include <QStyle>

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

QString MarqueeText::oneLine(const QString& text)
{
    // Line breaks would otherwise be drawn as a second line or as boxes.
    QString line = text;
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

QString MarqueeText::shownText(const QString& text, const QFontMetrics& metrics, int width)
{
    return metrics.elidedText(oneLine(text), Qt::ElideRight, width);
}

QSize MarqueeText::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(oneLine(m_text)), height()};
}

QSize MarqueeText::minimumSizeHint() const
{
    return {0, height()};
}

void MarqueeText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading | Qt::AlignVCenter);
    painter.drawText(contentsRect(), int(align) | Qt::TextSingleLine, shownText());
}
