/*
 * Lays out a metric badge as its symbol followed by a bold value stacked over a secondary-coloured
 * label, then fills it from the content.
 */
#include "MetricBadge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MetricBadge::MetricBadge(const MetricBadgeContent& content, QWidget* parent)
    : FaintBadge(parent)
    , m_value(makeText(TextStyle::caption, true))
    , m_label(makeText(TextStyle::caption2, false, Tint::secondary))
{
    setShape(8, 6, 8, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(m_value);
    texts->addWidget(m_label);
    line()->addLayout(texts);
    setContent(content);
}

// Replaces the texts, fill, symbol and accessible name together, so one badge can take new
// content; the constructor uses it too.
void MetricBadge::setContent(const MetricBadgeContent& content)
{
    m_content = content;
    m_value->setText(content.value);
    m_label->setText(content.label);
    setAccessibleName(content.label + u' ' + content.value);
    setFill(content.colour, 0.12);
    // The icon takes the text colour, not the badge colour.
    setSymbol(content.icon, Tint::primary, QFontMetrics(textStyleFont(TextStyle::caption)).height(), content.label);
}
