#include "TextStyle.h"

#include <QApplication>
#include <QWidget>

namespace {

struct StyleMetrics
{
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
        break;
    }
    return {9.5 / 13.0, QFont::Normal};
}

} // namespace

QFont textStyleFont(TextStyle style, bool bold)
{
    const StyleMetrics m = metrics(style);
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * m.scale);
    else
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * m.scale)));
    font.setWeight(bold ? QFont::Bold : m.weight);
    return font;
}

void applyTextStyle(QWidget* widget, TextStyle style, bool bold)
{
    widget->setFont(textStyleFont(style, bold));
}
