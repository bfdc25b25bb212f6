#pragma once

#include <QList>

class QWidget;

// A screen reads top to bottom, from the leading to the trailing side: the left in a left-to-right
// layout, the right in a mirrored one. Qt's own Tab order is the order widgets were made in (a
// screen makes its list, its message or a rebuilt section before or after what shows around it),
// and a label or field puts a text at the edge the text's own letters read from, so an English
// word stays at the left of a mirrored screen.
namespace ReadingOrder {

// `parent`'s child widgets in the order its layouts show them (each layout's items in turn), then
// those it places by hand (an overlay, a floating note).
QList<QWidget*> children(const QWidget* parent);

// The widgets under `root` that Tab stops at (or that stand for a stop, through a focus proxy), in
// the order `root`'s layouts show them: each layout's items in turn, a widget's own layout before
// the children it places by hand. A mirrored layout shows its items from right to left, so the
// order stays leading to trailing. Hidden and disabled widgets are listed too: Tab skips them
// while they are, and they take their place once they show. What a stop holds (a list's rows, a
// field's parts) is the stop's own.
QList<QWidget*> stops(QWidget* root);

// Lays `root` out for reading: puts its stops into the window's Tab order in that order, starting
// where the first of them is, and sets the texts of its labels and fields at the edges their
// layout reads from (a text "at the left" at the leading edge, one "at the right" at the trailing
// edge), while each text keeps its own letters' order. A text placed at an absolute side on
// purpose (Qt::AlignAbsolute) stays there. Call it once a screen is built and again after it
// builds a part anew.
void apply(QWidget* root);

// Applies `root`'s reading order again, on the next turn of the event loop, whenever `part` (a
// message that builds its text views anew when its font, colours or text change) gains a child
// widget. Lasts as long as `part`.
void follow(QWidget* root, QWidget* part);

} // namespace ReadingOrder
