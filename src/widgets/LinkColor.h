#pragma once

#include <QColor>

class QPalette;

// The colour links are drawn in: the palette's link colour wherever it reads at least 4.5:1 on
// the backgrounds a link sits on (the window's and the base's). Some themes give a link colour
// that does not (a mid blue on a dark grey): that colour is then made lighter or darker, in its
// own hue, until it does.
class LinkColor
{
public:
    static constexpr double minimumContrast = 4.5;

    static QColor forPalette(const QPalette& palette);
};
