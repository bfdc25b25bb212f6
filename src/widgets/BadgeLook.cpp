#include "BadgeLook.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

QSize BadgeLook::size(const QFont& font) const
{
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text) + 2 * hInset, metrics.height() + 2 * vInset};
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
    painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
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
