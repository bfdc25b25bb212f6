/*
 * Paints the parts of a list row from the style option's palette and state: background, symbols,
 * one-line text, badges and a focus ring. Each colour helper starts from colourGroup(), so a
 * disabled or inactive row takes its fill, texts, symbols and ring from one palette group. A
 * selected row's background is drawn by the style with its highlight swapped for
 * selectionColour(), and symbol and ring colours are judged against that shade. Symbol pixmaps are
 * shared through QPixmapCache.
 */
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

// The key holds the colour with its alpha and the device pixel ratio, so an opaque and a
// half-transparent tint, or one symbol on a 1x and a 2x screen, never share a pixmap; without a
// widget the ratio is 1.0.
QPixmap symbolIn(const QString& name, const QColor& colour, int size, const QWidget* widget)
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("row-symbol:%1:%2:%3:%4")
                            .arg(name, colour.name(QColor::HexArgb))
                            .arg(size)
                            .arg(ratio);
    QPixmap pixmap;
    // A miss, whether the symbol was never drawn or was evicted from a full cache, renders it
    // again under the same key.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = SymbolIcon::pixmap(name, size, colour, ratio);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

// A symbol's strokes are thin: 3:1 is what it takes to make one out against its background.
constexpr qreal symbolContrast = 3.0;
// What a focus indicator must stand out by from what lies beside it.
constexpr qreal focusContrast = 3.0;

} // namespace

void drawSymbol(QPainter* painter, const QRect& box, const SymbolStyle& style, int size,
                const QStyleOptionViewItem& option)
{
    // Integer halves: a 16-pixel symbol in a 40-wide box starts 12 in, and an odd leftover puts
    // the spare pixel after it.
    const QRect target(box.x() + (box.width() - size) / 2, box.y() + (box.height() - size) / 2, size, size);
    painter->drawPixmap(target, symbolIn(style.symbol, symbolColour(style.tint, option), size, option.widget));
}

// Only a selected row is checked: the tint, composited over the highlight by its own alpha, is
// kept if it reaches 3:1 against it; otherwise the group's highlighted-text colour replaces it.
QColor symbolColour(Tint tint, const QStyleOptionViewItem& option)
{
    const QColor colour = tintColor(tint, option.widget);
    if (!option.state.testFlag(QStyle::State_Selected))
        return colour;
    const QColor highlight = selectionColour(option);
    // A half-transparent tint (the secondary one) is measured as it lands on the highlight.
    const QColor landed = SystemColor::over(colour, colour.alphaF(), highlight);
    if (SystemColor::contrast(landed, highlight) >= symbolContrast)
        return colour;
    return option.palette.color(colourGroup(option), QPalette::HighlightedText);
}

void drawLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font, const QColor& colour,
              Qt::LayoutDirection direction)
{
    // Saved and restored so the font, pen and automatic direction set here never leak into the
    // caller's later drawing.
    painter->save();
    painter->setFont(font);
    painter->setPen(colour);
    // The row's direction says which edge the text starts at; the text's own letters say in which
    // order its parts read.
    const Qt::Alignment edge = direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    // AlignAbsolute keeps the chosen edge physical; with the painter's direction left to the text,
    // a plain AlignLeft would follow that text's direction. A negative box width is clamped to 0.
    painter->drawText(box, int(Qt::AlignAbsolute | edge | Qt::AlignVCenter) | Qt::TextSingleLine,
                      MarqueeText::shownText(text, QFontMetrics(font), qMax(0, box.width())));
    painter->restore();
}

void drawLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font, const QColor& colour)
{
    // Any painter direction but right-to-left, Auto included, is taken as left-to-right.
    drawLine(painter, box, text, font, colour,
             painter->layoutDirection() == Qt::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

QPalette::ColorGroup colourGroup(const QStyleOptionViewItem& option)
{
    // As the style picks the group it fills a selection from.
    if (!option.state.testFlag(QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

QColor selectionColour(const QStyleOptionViewItem& option)
{
    const QPalette::ColorGroup group = colourGroup(option);
    return SystemColor::groundFor(option.palette.color(group, QPalette::Highlight),
                                  option.palette.color(group, QPalette::HighlightedText));
}

void drawBackground(QPainter* painter, const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // An unselected row hands the style its option unchanged, so hover is drawn as the style draws
    // it.
    if (!option.state.testFlag(QStyle::State_Selected)) {
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
        return;
    }
    // The style fills the selection from the palette: it is handed the shade the row's texts
    // read on, in whichever colour group it reads.
    QStyleOptionViewItem selected = option;
    selected.palette.setColor(QPalette::Highlight, selectionColour(option));
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &selected, painter, widget);
}

QColor secondaryColour(const QWidget* widget)
{
    return tintColor(Tint::secondary, widget);
}

QColor textColour(const QStyleOptionViewItem& option)
{
    return option.palette.color(colourGroup(option), option.state.testFlag(QStyle::State_Selected)
                                                         ? QPalette::HighlightedText
                                                         : QPalette::Text);
}

QColor secondaryColour(const QStyleOptionViewItem& option)
{
    if (option.state.testFlag(QStyle::State_Selected))
        return option.palette.color(colourGroup(option), QPalette::HighlightedText);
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

QColor focusColour(const QPalette& palette, QPalette::ColorGroup group, const QColor& row)
{
    const QColor list = palette.color(group, QPalette::Base);
    // An invalid row colour (an unselected row) makes the ground the list's base, so both checks
    // below test against Base alone.
    const QColor ground = row.isValid() ? row : list;
    auto standsOut = [&](const QColor& colour) {
        const QColor opaque = SystemColor::over(colour, colour.alphaF(), ground);
        return SystemColor::contrast(opaque, list) >= focusContrast
            && SystemColor::contrast(opaque, ground) >= focusContrast;
    };
    // Text is tried before HighlightedText; the first passing both checks wins, and
    // standingOutFrom() is used only when neither does.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText}) {
        if (const QColor colour = palette.color(group, role); standsOut(colour))
            return colour;
    }
    return SystemColor::standingOutFrom(list, ground);
}

void drawFocusRing(QPainter* painter, const QRect& box, const QColor& colour)
{
    // Whole logical pixels, without antialiasing, so the band keeps its colour on any screen.
    const int w = focusRingWidth;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Top and bottom bands span the full width and the sides fit between them, so no pixel is
    // painted twice: a 100 by 30 box with width 2 fills rows 0–1 and 28–29, and sides 26 high.
    painter->fillRect(QRect(box.left(), box.top(), box.width(), w), colour);
    painter->fillRect(QRect(box.left(), box.bottom() + 1 - w, box.width(), w), colour);
    painter->fillRect(QRect(box.left(), box.top() + w, w, box.height() - 2 * w), colour);
    painter->fillRect(QRect(box.right() + 1 - w, box.top() + w, w, box.height() - 2 * w), colour);
    painter->restore();
}

void drawFocusFrame(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect)
{
    if (!option.state.testFlag(QStyle::State_HasFocus))
        return;
    const QPalette::ColorGroup group = colourGroup(option);
    // An unselected row passes an invalid colour, which focusColour() reads as the list's base; a
    // null rect frames the whole row.
    const QColor row = option.state.testFlag(QStyle::State_Selected) ? selectionColour(option) : QColor();
    drawFocusRing(painter, rect.isNull() ? option.rect : rect, focusColour(option.palette, group, row));
}

QRect visual(Qt::LayoutDirection direction, const QRect& row, const QRect& part)
{
    return QStyle::visualRect(direction, row, part);
}

QRect centredIn(const QRect& band, int x, QSize size)
{
    // Example: a band at top 10, 30 high, and a size 16 high give y = 10 + 7 = 17.
    return {x, band.top() + (band.height() - size.height()) / 2, size.width(), size.height()};
}

} // namespace RowPainting
