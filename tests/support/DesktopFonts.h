#pragma once

#include <QFont>
#include <QString>

#include <iterator>

// Two desktops' application fonts, for texts that must fit whatever the desktop sets: a sans face
// set in points, and a serif face set in pixels.
namespace DesktopFonts {

inline constexpr const char* names[] = {"sans 10pt", "serif 15px"};
inline constexpr int count = int(std::size(names));

inline QFont font(int which)
{
    QFont font(which == 0 ? QStringLiteral("DejaVu Sans") : QStringLiteral("DejaVu Serif"));
    if (which == 0)
        font.setPointSizeF(10);
    else
        font.setPixelSize(15);
    return font;
}

} // namespace DesktopFonts
