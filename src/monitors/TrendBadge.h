#pragma once

#include "FaintBadge.h"
#include "MonitorMetricsPresentation.h"

class QLabel;

// A trend as a compact badge: an arrow, the trend word in bold and a small label, on the trend's
// colour made faint.
class TrendBadge : public FaintBadge
{
    Q_OBJECT

public:
    explicit TrendBadge(const TrendBadgeContent& content, QWidget* parent = nullptr);

    void setContent(const TrendBadgeContent& content);
    const TrendBadgeContent& content() const { return m_content; }

private:
    TrendBadgeContent m_content;
    QLabel* m_trend;
    QLabel* m_label;
};
