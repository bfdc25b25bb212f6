#pragma once

#include "MonitorMetricsPresentation.h"

#include <QWidget>

class QLabel;

// One figure of the open metrics panel: its name at the left in the secondary colour, its value
// in bold at the right in the value's colour.
class MetricRow : public QWidget
{
    Q_OBJECT

public:
    explicit MetricRow(const MetricRowContent& content, QWidget* parent = nullptr);

    const MetricRowContent& content() const { return m_content; }
    QLabel* valueLabel() const { return m_value; }

private:
    MetricRowContent m_content;
    QLabel* m_value;
};
