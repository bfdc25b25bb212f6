#pragma once

#include <QColor>
#include <QImage>

#include <cmath>

// Contrast as the web's accessibility guidelines measure it, from what was painted: relative
// luminance of sRGB colours, and the ratio (lighter + 0.05) / (darker + 0.05), 1 to 21.
namespace Contrast {

inline double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double luminance(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

inline double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` (with its own alpha) laid over an opaque `bottom`.
inline QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    auto mix = [a](int t, int b) { return int(std::lround(t * a + b * (1 - a))); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

// The pixel of `image` inside `area` that stands out most from `from`: in a large glyph, the
// text colour as drawn.
inline QColor mostDistinct(const QImage &image, const QRect &area, const QColor &from)
{
    QColor best = from;
    double bestRatio = 1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double r = ratio(c, from);
            if (r > bestRatio) {
                bestRatio = r;
                best = c;
            }
        }
    return best;
}

} // namespace Contrast
