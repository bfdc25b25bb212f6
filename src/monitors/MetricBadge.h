#pragma once

#include "FaintBadge.h"
#include "MonitorMetricsPresentation.h"

class QLabel;

// A compact figure under a closed metrics panel: an icon, the value in bold and a small label,
// on the badge colour made faint. The icon and texts keep the surrounding colours.
class MetricBadge : public FaintBadge
{
    Q_OBJECT

public:
    explicit MetricBadge(const MetricBadgeContent& content, QWidget* parent = nullptr);

    void setContent(const MetricBadgeContent& content);
    const MetricBadgeContent& content() const { return m_content; }

private:
    MetricBadgeContent m_content;
    QLabel* m_value;
    QLabel* m_label;
};
