/*
 * A trend badge shows a bold trend word, a secondary-tinted label and an arrow symbol sized to the
 * caption line, on the trend colour at 12% opacity.
 */
#include "TrendBadge.h"

#include <QLabel>

TrendBadge::TrendBadge(const TrendBadgeContent& content, QWidget* parent)
    : FaintBadge(parent)
    , m_trend(addText(TextStyle::caption, true))
    , m_label(addText(TextStyle::caption2, false, Tint::secondary))
{
    setShape(8, 6, 8, 4);
    setContent(content);
}

void TrendBadge::setContent(const TrendBadgeContent& content)
{
    m_content = content;
    m_trend->setText(content.trend);
    m_label->setText(content.label);
    setAccessibleName(content.label + u' ' + content.trend);
    setFill(content.colour, 0.12);
    // The trend text is passed along with the arrow symbol.
    setSymbol(content.arrow, Tint::primary, QFontMetrics(textStyleFont(TextStyle::caption)).height(), content.trend);
}
