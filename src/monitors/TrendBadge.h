#pragma once

#include "MonitorMetricsPresentation.h"

#include <QWidget>

class QLabel;

// A trend as a compact badge: an arrow, the trend word in bold and a small label, on the trend's
// colour made faint.
class TrendBadge : public QWidget
{
    Q_OBJECT

public:
    explicit TrendBadge(const TrendBadgeContent& content, QWidget* parent = nullptr);

    void setContent(const TrendBadgeContent& content);
    const TrendBadgeContent& content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintArrow();

    TrendBadgeContent m_content;
    QLabel* m_arrow;
    QLabel* m_trend;
    QLabel* m_label;
};
