#pragma once

#include "BadgeLook.h"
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

// Draws the symbol centred in `box` on a row, in symbolColour(), from a cache shared by all rows:
// painting a screen of rows renders each symbol once, not once per row.
void drawSymbol(QPainter* painter, const QRect& box, const SymbolStyle& style, int size,
                const QStyleOptionViewItem& option);

// The colour a symbol or status dot of `tint` is drawn in on the row. The tints are chosen to
// stand out from the window and the list's base; a selection's highlight can be as light or as
// dark as they are, so on a selected row a tint that stands out less than 3:1 from the highlight
// gives way to the highlighted-text colour.
QColor symbolColour(Tint tint, const QStyleOptionViewItem& option);

// Draws `text` on one line at the leading edge of `box` for a row laid out in `direction`,
// vertically centred, cut at its end as a MarqueeText cuts it. The text keeps its own reading
// order whatever the row's direction: a left-to-right date stays "Mar 5, 2026" in a mirrored row.
void drawLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font, const QColor& colour,
              Qt::LayoutDirection direction);
// The same in the painter's layout direction.
void drawLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font, const QColor& colour);

// A box of `size` at `x`, centred vertically in `band`: where a row puts each of its pieces.
QRect centredIn(const QRect& band, int x, QSize size);

// The item view's own background for the row: selection and hover, as the style draws them.
void drawBackground(QPainter* painter, const QStyleOptionViewItem& option);

// The colour of a secondary text on the row (captions, descriptions, section headers).
QColor secondaryColour(const QWidget* widget);

// The colour of the row's main text: the palette's highlighted-text colour on a selected row.
QColor textColour(const QStyleOptionViewItem& option);
// The colour of a secondary text on the row; on a selected row the highlighted-text colour, as a
// faded text would not keep its contrast on every theme's highlight.
QColor secondaryColour(const QStyleOptionViewItem& option);

// Paints `badge` into `rect`. On a selected row its faint fill is first laid on the row's normal
// base colour, so the badge's text keeps the contrast it has on an unselected row whatever colour
// the theme gives the selection.
void drawBadge(QPainter* painter, const BadgeLook& badge, const QRect& rect, const QFont& font,
               const QStyleOptionViewItem& option);

// The style's focus frame around the row (or `rect` inside it) when the row is the current one of
// a focused view, so a keyboard user sees where the keys act even without a selection.
void drawFocusFrame(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect = {});

// `part`, placed in `row` for a left-to-right layout, at its mirrored place for `direction`.
QRect visual(Qt::LayoutDirection direction, const QRect& row, const QRect& part);

} // namespace RowPainting
