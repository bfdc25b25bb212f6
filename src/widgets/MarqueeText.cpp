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

QString MarqueeText::oneLine() const
{
    // Line breaks would otherwise be drawn as a second line or as boxes.
    QString line = m_text;
    for (QChar& c : line) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line;
}

QString MarqueeText::shownText() const
{
    return fontMetrics().elidedText(oneLine(), Qt::ElideRight, contentsRect().width());
}

QSize MarqueeText::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(oneLine()), height()};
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
