#include "RowPainting.h"

#include "MarqueeText.h"
#include "SymbolIcon.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace RowPainting {

QPixmap symbol(const SymbolStyle& style, int size, const QWidget* widget)
{
    const QColor colour = tintColor(style.tint, widget);
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("row-symbol:%1:%2:%3:%4")
                            .arg(style.symbol, colour.name(QColor::HexArgb))
                            .arg(size)
                            .arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = SymbolIcon::pixmap(style.symbol, size, colour, ratio);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

void drawSymbol(QPainter* painter, const QRect& box, const SymbolStyle& style, int size, const QWidget* widget)
{
    const QRect target(box.x() + (box.width() - size) / 2, box.y() + (box.height() - size) / 2, size, size);
    painter->drawPixmap(target, symbol(style, size, widget));
}

void drawLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font, const QColor& colour)
{
    painter->save();
    painter->setFont(font);
    painter->setPen(colour);
    const Qt::Alignment align =
        QStyle::visualAlignment(painter->layoutDirection(), Qt::AlignLeading | Qt::AlignVCenter);
    painter->drawText(box, int(align) | Qt::TextSingleLine,
                      MarqueeText::shownText(text, QFontMetrics(font), qMax(0, box.width())));
    painter->restore();
}

void drawBackground(QPainter* painter, const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
}

QColor secondaryColour(const QWidget* widget)
{
    return tintColor(Tint::secondary, widget);
}

QRect centredIn(const QRect& band, int x, QSize size)
{
    return {x, band.top() + (band.height() - size.height()) / 2, size.width(), size.height()};
}

} // namespace RowPainting
