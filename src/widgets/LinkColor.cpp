#include "LinkColor.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance and contrast ratio as WCAG 2 defines them.
double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QColor LinkColor::forPalette(const QPalette& palette)
{
    const QColor link = palette.color(QPalette::Link);
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);

    // Every link of a message asks; the palette rarely changes.
    static QRgb lastLink = 0;
    static QRgb lastWindow = 0;
    static QRgb lastBase = 0;
    static QColor lastResult;
    if (lastResult.isValid() && link.rgba() == lastLink && window.rgba() == lastWindow && base.rgba() == lastBase)
        return lastResult;

    const auto worst = [&](const QColor& colour) { return std::min(contrast(colour, window), contrast(colour, base)); };
    QColor result = link;
    if (worst(link) < minimumContrast) {
        // Towards white on dark backgrounds and towards black on light ones, in steps of lightness
        // (which moves the luminance one way only), to the first that reads.
        const bool lighter = worst(Qt::white) >= worst(Qt::black);
        const QColor hsl = link.toHsl();
        const float lightness = hsl.lightnessF();
        result = lighter ? QColor(Qt::white) : QColor(Qt::black);
        constexpr int steps = 100;
        for (int step = 1; step < steps; ++step) {
            const float t = float(step) / steps;
            const float l = lighter ? lightness + (1.0f - lightness) * t : lightness * (1.0f - t);
            // Judged as drawn: in 8 bits a channel.
            const QColor candidate = QColor::fromRgb(QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), l).rgb());
            if (worst(candidate) >= minimumContrast) {
                result = candidate;
                break;
            }
        }
    }
    lastLink = link.rgba();
    lastWindow = window.rgba();
    lastBase = base.rgba();
    lastResult = result;
    return result;
}
