/*
 * Builds fonts for the app's named text styles from the application font. Each style maps to a
 * size factor and a weight, and scaledFont applies the factor in whichever unit the base font is
 * sized.
 */
#include "TextStyle.h"

#include <QApplication>
#include <QWidget>

namespace {

struct StyleMetrics
{
    // Multiplier on the application font's size; 26/13 on a 13 pt font gives 26 pt.
    qreal scale;
    QFont::Weight weight;
};

// Sizes relative to body text (13 pt on most desktops), in the proportions of a familiar type ramp.
StyleMetrics metrics(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return {26.0 / 13.0, QFont::Normal};
    case TextStyle::title:
        return {22.0 / 13.0, QFont::Normal};
    case TextStyle::title2:
        return {17.0 / 13.0, QFont::Normal};
    case TextStyle::title3:
        return {15.0 / 13.0, QFont::Normal};
    case TextStyle::headline:
        return {1.0, QFont::Bold};
    case TextStyle::body:
        return {1.0, QFont::Normal};
    case TextStyle::callout:
        return {12.0 / 13.0, QFont::Normal};
    case TextStyle::subheadline:
        return {11.0 / 13.0, QFont::Normal};
    case TextStyle::footnote:
        return {10.0 / 13.0, QFont::Normal};
    case TextStyle::caption:
        return {10.0 / 13.0, QFont::Normal};
    case TextStyle::caption2:
        // caption2 falls through to the default below, which also catches any out-of-range value.
        break;
    }
    return {9.5 / 13.0, QFont::Normal};
}

} // namespace

QFont textStyleFont(TextStyle style, bool bold)
{
    const StyleMetrics m = metrics(style);
    QFont font = scaledFont(QApplication::font(), m.scale);
    // `bold` can only make a style heavier; false keeps the style's own weight.
    font.setWeight(bold ? QFont::Bold : m.weight);
    return font;
}

QFont scaledFont(const QFont& base, qreal factor)
{
    QFont font = base;
    // pointSizeF is -1 when the font is sized in pixels, so the pixel branch runs instead.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * factor);
    else if (base.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(base.pixelSize() * factor)));
    return font;
}

void applyTextStyle(QWidget* widget, TextStyle style, bool bold)
{
    widget->setFont(textStyleFont(style, bold));
}
