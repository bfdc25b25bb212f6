#include "RowPainting.h"

#include "MarqueeText.h"
#include "SymbolIcon.h"
#include "SystemColor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace RowPainting {

namespace {

QPixmap symbolIn(const QString& name, const QColor& colour, int size, const QWidget* widget)
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("row-symbol:%1:%2:%3:%4")
                            .arg(name, colour.name(QColor::HexArgb))
                            .arg(size)
                            .arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = SymbolIcon::pixmap(name, size, colour, ratio);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

// A symbol's strokes are thin: 3:1 is what it takes to make one out against its background.
constexpr qreal symbolContrast = 3.0;

} // namespace

void drawSymbol(QPainter* painter, const QRect& box, const SymbolStyle& style, int size,
                const QStyleOptionViewItem& option)
{
    const QRect target(box.x() + (box.width() - size) / 2, box.y() + (box.height() - size) / 2, size, size);
    painter->drawPixmap(target, symbolIn(style.symbol, symbolColour(style.tint, option), size, option.widget));
}

QColor symbolColour(Tint tint, const QStyleOptionViewItem& option)
{
    const QColor colour = tintColor(tint, option.widget);
    if (!option.state.testFlag(QStyle::State_Selected))
        return colour;
    const QColor highlight = option.palette.color(QPalette::Highlight);
    // A half-transparent tint (the secondary one) is measured as it lands on the highlight.
    const QColor landed = SystemColor::over(colour, colour.alphaF(), highlight);
    if (SystemColor::contrast(landed, highlight) >= symbolContrast)
        return colour;
    return option.palette.color(QPalette::HighlightedText);
}

void drawLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font, const QColor& colour,
              Qt::LayoutDirection direction)
{
    painter->save();
    painter->setFont(font);
    painter->setPen(colour);
    // The row's direction says which edge the text starts at; the text's own letters say in which
    // order its parts read.
    const Qt::Alignment edge = direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    painter->drawText(box, int(Qt::AlignAbsolute | edge | Qt::AlignVCenter) | Qt::TextSingleLine,
                      MarqueeText::shownText(text, QFontMetrics(font), qMax(0, box.width())));
    painter->restore();
}

void drawLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font, const QColor& colour)
{
    drawLine(painter, box, text, font, colour,
             painter->layoutDirection() == Qt::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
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

QColor textColour(const QStyleOptionViewItem& option)
{
    return option.palette.color(option.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText
                                                                               : QPalette::Text);
}

QColor secondaryColour(const QStyleOptionViewItem& option)
{
    if (option.state.testFlag(QStyle::State_Selected))
        return option.palette.color(QPalette::HighlightedText);
    return secondaryColour(option.widget);
}

void drawBadge(QPainter* painter, const BadgeLook& badge, const QRect& rect, const QFont& font,
               const QStyleOptionViewItem& option)
{
    if (option.state.testFlag(QStyle::State_Selected))
        badge.paint(painter, rect, font, option.palette.color(QPalette::Active, QPalette::Base));
    else
        badge.paint(painter, rect, font);
}

void drawFocusFrame(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect)
{
    if (!option.state.testFlag(QStyle::State_HasFocus))
        return;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QStyleOptionFocusRect frame;
    frame.QStyleOption::operator=(option);
    frame.rect = rect.isNull() ? option.rect : rect;
    // As the style's own item views ask for it: the frame shows whether or not the focus came by key.
    frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    frame.backgroundColor = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
}

QRect visual(Qt::LayoutDirection direction, const QRect& row, const QRect& part)
{
    return QStyle::visualRect(direction, row, part);
}

QRect centredIn(const QRect& band, int x, QSize size)
{
    return {x, band.top() + (band.height() - size.height()) / 2, size.width(), size.height()};
}

} // namespace RowPainting
