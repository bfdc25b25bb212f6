#pragma once

#include <QColor>

// The named colours the views use for statuses and accents. Fixed hues that read on both light
// and dark backgrounds; "secondary" follows the palette.
namespace SystemColor {

QColor green();
QColor orange();
QColor red();
QColor blue();
QColor yellow();
QColor gray();
// Text of lesser emphasis: the palette's text colour, half transparent.
QColor secondary();

// How far two opaque colours stand apart, as WCAG 2 measures it: from 1 (alike) to 21 (black on
// white).
qreal contrast(const QColor& a, const QColor& b);

// `top` at `opacity` over an opaque `bottom`, as the painter blends them: the opaque colour a
// half-transparent one shows as there.
QColor over(const QColor& top, qreal opacity, const QColor& bottom);

// `colour` as text on `background` that reads at 4.5:1 or more, also on a badge of its own colour
// (the colour at up to 20 % over the background): made darker on a light background and lighter
// on a dark one, keeping its hue, and only as far as that takes. A colour that reads already is
// kept as it is; a half-transparent one that does not is first laid over the background, so the
// colour it becomes is opaque.
QColor readableOn(const QColor& colour, const QColor& background);

// The colour that stands out most from both `a` and `b` (as a ring drawn where the two meet):
// black, white, or for one dark and one light colour the grey whose lightness lies between theirs,
// as far from the one as from the other.
QColor standingOutFrom(const QColor& a, const QColor& b);

// The other way round: `background` as the ground of `text`, so that the text reads on it at 4.5:1
// or more. A background that carries the text already is kept; else it is made deeper under a
// light text (paler under a dark one) in its own hue, only as far as reading takes: a theme's
// selection whose own text does not read on it becomes a darker shade of the same colour.
QColor groundFor(const QColor& background, const QColor& text);

} // namespace SystemColor
