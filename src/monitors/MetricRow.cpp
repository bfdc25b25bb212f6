/*
 * Builds one metrics row: the name at the left, a stretch, and the bold value pushed to the right
 * edge.
 */
#include "MetricRow.h"

#include "TextStyle.h"
#include "TintFollower.h"

#include <QHBoxLayout>
#include <QLabel>

MetricRow::MetricRow(const MetricRowContent& content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_value(new QLabel(content.value, this))
{
    auto* label = new QLabel(content.label, this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(textStyleFont(TextStyle::subheadline));
    TintFollower::setTextTint(label, Tint::secondary);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setFont(textStyleFont(TextStyle::subheadline, true));
    // A primary value keeps the inherited colour; any other tint is applied through TintFollower.
    if (content.valueColour != Tint::primary)
        TintFollower::setTextTint(m_value, content.valueColour);
    // The row is read as one item: a label "Uptime" with value "99%" is named "Uptime: 99%".
    setAccessibleName(content.label + QStringLiteral(": ") + content.value);

    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(label);
    line->addStretch(1);
    line->addWidget(m_value);
}
