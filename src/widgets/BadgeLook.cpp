#include "BadgeLook.h"

#include "MarqueeText.h"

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
    // A text from the service reads in its own direction, and one longer than the row gives the
    // badge is cut rather than drawn over its neighbours.
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
                      MarqueeText::shownText(text, QFontMetrics(font), qMax(0, rect.width() - 2 * hInset)));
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
