#pragma once

#include "Tint.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class QStyleOptionViewItem;
class QWidget;

// What the item delegates of the long lists share: a row is painted, never built of widgets, so
// these draw the pieces a row widget used to be made of, at the same sizes.
namespace RowPainting {

// The symbol drawn in its tint, `size` logical pixels square, from a cache shared by all rows:
// painting a screen of rows renders each symbol once, not once per row.
QPixmap symbol(const SymbolStyle& style, int size, const QWidget* widget);

// Draws the symbol centred in `box`.
void drawSymbol(QPainter* painter, const QRect& box, const SymbolStyle& style, int size, const QWidget* widget);

// Draws `text` on one line at the leading edge of `box`, vertically centred, cut at its end as a
// MarqueeText cuts it.
void drawLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font, const QColor& colour);

// A box of `size` at `x`, centred vertically in `band`: where a row puts each of its pieces.
QRect centredIn(const QRect& band, int x, QSize size);

// The item view's own background for the row: selection and hover, as the style draws them.
void drawBackground(QPainter* painter, const QStyleOptionViewItem& option);

// The colour of a secondary text on the row (captions, descriptions, section headers).
QColor secondaryColour(const QWidget* widget);

} // namespace RowPainting
