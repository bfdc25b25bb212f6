#pragma once

#include "MonitorMetricsPresentation.h"

#include <QWidget>

class QLabel;

// A compact figure under a closed metrics panel: an icon, the value in bold and a small label,
// on the badge colour made faint. The icon and texts keep the surrounding colours.
class MetricBadge : public QWidget
{
    Q_OBJECT

public:
    explicit MetricBadge(const MetricBadgeContent& content, QWidget* parent = nullptr);

    void setContent(const MetricBadgeContent& content);
    const MetricBadgeContent& content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();

    MetricBadgeContent m_content;
    QLabel* m_icon;
    QLabel* m_value;
    QLabel* m_label;
};
