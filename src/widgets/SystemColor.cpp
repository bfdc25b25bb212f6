#include "SystemColor.h"

#include <QGuiApplication>
#include <QHash>
#include <QPair>
#include <QPalette>

#include <cmath>

namespace {

qreal linear(qreal channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

qreal luminance(const QColor& colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

} // namespace

QColor SystemColor::over(const QColor& top, qreal opacity, const QColor& bottom)
{
    const QColor t = top.toRgb();
    const QColor b = bottom.toRgb();
    auto mix = [opacity](qreal x, qreal y) { return x * opacity + y * (1 - opacity); };
    return QColor::fromRgbF(float(mix(t.redF(), b.redF())), float(mix(t.greenF(), b.greenF())),
                            float(mix(t.blueF(), b.blueF())));
}

qreal SystemColor::contrast(const QColor& a, const QColor& b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

namespace {

// The badge fill the text must also read on: the strongest any badge uses.
constexpr qreal badgeFillOpacity = 0.2;
// A little above 4.5:1, so that rounding to whole channel values never drops below it.
constexpr qreal wantedContrast = 4.6;

bool reads(const QColor& text, const QColor& background)
{
    return SystemColor::contrast(text, background) >= wantedContrast
        && SystemColor::contrast(text, SystemColor::over(text, badgeFillOpacity, background)) >= wantedContrast;
}

// `start`, which is not good, moved along its own lightness line (darker or lighter, keeping its
// hue and saturation) to the nearest shade that is; the far end (black or white) when none is.
template <typename Good>
QColor shiftLightness(const QColor& start, bool darken, Good good)
{
    float hue = 0, saturation = 0, lightness = 0;
    start.getHslF(&hue, &saturation, &lightness);
    auto at = [&](qreal l) { return QColor::fromHslF(hue, saturation, float(l)).toRgb(); };
    qreal near = lightness; // not good
    qreal far = darken ? 0.0 : 1.0;
    if (!good(at(far)))
        return at(far);
    for (int step = 0; step < 20; ++step) {
        const qreal middle = (near + far) / 2;
        (good(at(middle)) ? far : near) = middle;
    }
    return at(far);
}

QColor searchReadable(const QColor& colour, const QColor& background)
{
    const QColor ground = SystemColor::over(background, background.alphaF(), Qt::white);
    const QColor start = SystemColor::over(colour, colour.alphaF(), ground);
    if (reads(start, ground))
        return colour;
    // Black and white are the far ends of the lightness line: whichever stands out more from this
    // background is the way to go.
    const bool darken = SystemColor::contrast(Qt::black, ground) >= SystemColor::contrast(Qt::white, ground);
    return shiftLightness(start, darken, [&](const QColor& c) { return reads(c, ground); });
}

QColor searchGround(const QColor& background, const QColor& text)
{
    const QColor start = SystemColor::over(background, background.alphaF(), Qt::white);
    const QColor ink = SystemColor::over(text, text.alphaF(), start);
    auto carries = [&](const QColor& c) { return SystemColor::contrast(ink, c) >= wantedContrast; };
    if (carries(start))
        return background;
    // Away from the text: a light text wants a deeper ground, a dark one a paler ground.
    const bool darken = SystemColor::contrast(ink, Qt::black) >= SystemColor::contrast(ink, Qt::white);
    return shiftLightness(start, darken, carries);
}

// The answers of `search` for pairs of colours: rows ask for the same few at every paint.
template <typename Search>
QColor remembered(QHash<QPair<QRgb, QRgb>, QRgb>& known, const QColor& a, const QColor& b, Search search)
{
    const QPair<QRgb, QRgb> key(a.rgba(), b.rgba());
    if (const auto found = known.constFind(key); found != known.constEnd())
        return QColor::fromRgba(*found);
    if (known.size() > 256)
        known.clear();
    const QRgb result = search(a, b).rgba();
    known.insert(key, result);
    return QColor::fromRgba(result);
}

} // namespace

namespace SystemColor {

QColor green() { return QColor(0x34, 0xc7, 0x59); }
QColor orange() { return QColor(0xff, 0x95, 0x00); }
QColor red() { return QColor(0xff, 0x3b, 0x30); }
QColor blue() { return QColor(0x00, 0x7a, 0xff); }
QColor yellow() { return QColor(0xff, 0xcc, 0x00); }
QColor gray() { return QColor(0x8e, 0x8e, 0x93); }

QColor secondary()
{
    QColor color = QGuiApplication::palette().color(QPalette::WindowText);
    color.setAlphaF(0.55f);
    return color;
}

QColor readableOn(const QColor& colour, const QColor& background)
{
    thread_local QHash<QPair<QRgb, QRgb>, QRgb> known;
    return remembered(known, colour, background, searchReadable);
}

QColor standingOutFrom(const QColor& a, const QColor& b)
{
    auto least = [&](const QColor& c) { return qMin(contrast(c, a), contrast(c, b)); };
    // Equal contrast to both where the grey's luminance is the geometric mean of theirs (each
    // offset by the 0.05 of the contrast formula), then back from light to the sRGB channel.
    const qreal grey = std::sqrt((luminance(a) + 0.05) * (luminance(b) + 0.05)) - 0.05;
    const qreal channel = grey <= 0.0031308 ? 12.92 * grey : 1.055 * std::pow(grey, 1 / 2.4) - 0.055;
    QColor best = QColor::fromRgbF(float(channel), float(channel), float(channel));
    for (const QColor& end : {QColor(Qt::black), QColor(Qt::white)})
        if (least(end) > least(best))
            best = end;
    return best;
}

QColor groundFor(const QColor& background, const QColor& text)
{
    thread_local QHash<QPair<QRgb, QRgb>, QRgb> known;
    return remembered(known, background, text, searchGround);
}

} // namespace SystemColor
