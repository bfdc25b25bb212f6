#pragma once

#include "BadgeLook.h"
#include "Tint.h"

#include <QColor>
#include <QFont>
#include <QPalette>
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

// The item view's own background for the row: selection and hover, as the style draws them, a
// selection in selectionColour().
void drawBackground(QPainter* painter, const QStyleOptionViewItem& option);

// The palette's colour group the row is drawn from: disabled, or active or inactive as its window.
QPalette::ColorGroup colourGroup(const QStyleOptionViewItem& option);
// The colour a selected row is filled with: the palette's highlight where the palette's
// highlighted text reads on it at 4.5:1 or more; else a deeper shade of the same hue on which it
// does (SystemColor::groundFor). The row's texts are drawn on it in the highlighted-text colour.
QColor selectionColour(const QStyleOptionViewItem& option);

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

// A ring around the row (or `rect` inside it) when the row is the current one of a focused view,
// so a keyboard user sees where the keys act, with or without a selection: a band
// `focusRingWidth` wide along its edge in focusColour(). The row looks as before once the view
// loses the focus.
void drawFocusFrame(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect = {});
// The ring itself, along the inside of `box`'s edge.
void drawFocusRing(QPainter* painter, const QRect& box, const QColor& colour);
// The ring's colour on a list of `palette`, on a row filled with `row` (the list's base when
// invalid): one that stands out 3:1 or more from both the list and the row. The list's text colour
// where it does, else the selection's text colour, else the colour that stands out most from both
// (SystemColor::standingOutFrom).
QColor focusColour(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active, const QColor& row = {});
constexpr int focusRingWidth = 2;

// `part`, placed in `row` for a left-to-right layout, at its mirrored place for `direction`.
QRect visual(Qt::LayoutDirection direction, const QRect& row, const QRect& part);

} // namespace RowPainting
