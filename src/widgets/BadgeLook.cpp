#include "BadgeLook.h"

#include "MarqueeText.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

QSize BadgeLook::size(const QFont& font) const
{
    // The text's width as the painter lays it out, in fractions of a pixel, rounded up: a width
    // rounded down would make the text a fraction too wide for its own badge, and cut it.
    const qreal advance = QFontMetricsF(font).horizontalAdvance(MarqueeText::oneLine(text));
    return {int(std::ceil(advance)) + 2 * hInset, QFontMetrics(font).height() + 2 * vInset};
}

QString BadgeLook::shownText(const QRect& rect, const QFont& font) const
{
    return MarqueeText::shownText(text, QFontMetrics(font), qMax(0, rect.width() - 2 * hInset));
}

void BadgeLook::paint(QPainter* painter, const QRect& rect, const QFont& font) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = colour;
    fill.setAlphaF(float(backgroundOpacity * colour.alphaF()));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), cornerRadius, cornerRadius);
    painter->fillPath(path, fill);
    painter->setFont(font);
    painter->setPen(colour);
    // A text from the service reads in its own direction, and one longer than the row gives the
    // badge is cut rather than drawn over its neighbours.
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, shownText(rect, font));
    painter->restore();
}

void BadgeLook::paint(QPainter* painter, const QRect& rect, const QFont& font, const QColor& backdrop) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), cornerRadius, cornerRadius);
    painter->fillPath(path, backdrop);
    painter->restore();
    paint(painter, rect, font);
}
