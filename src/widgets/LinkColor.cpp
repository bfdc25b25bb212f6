#include "LinkColor.h"

#include "SystemColor.h"

#include <QPalette>

#include <algorithm>

using SystemColor::contrast;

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
