#pragma once

#include "MonitorMetricsWindow.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class LatencyChartView;
class MonitorRowController;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The open metrics panel of a monitor row, drawn from the row's controller: a spinner while the
// window loads, the window's chart, figures and regions once it is there, else why there is none
// with "Retry". The chart is made only once a window with samples shows.
class MonitorMetricsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit MonitorMetricsPanel(MonitorRowController* row, QWidget* parent = nullptr);

    // Null until a window with latency samples has been shown.
    LatencyChartView* chartView() const { return m_chart; }
    QPushButton* retryButton() const { return m_retry; }
    QLabel* loadingLabel() const { return m_loadingLabel; }
    QLabel* noDataLabel() const { return m_noDataLabel; }
    QWidget* loadingState() const { return m_loading; }
    QWidget* dataState() const { return m_data; }
    QWidget* noDataState() const { return m_noData; }

private:
    void render();
    void renderWindow(const MonitorMetricsWindow& window);
    void renderSelection();

    QPointer<MonitorRowController> m_row;
    QWidget* m_loading;
    QLabel* m_loadingLabel;
    QWidget* m_noData;
    QLabel* m_noDataSymbol;
    QLabel* m_noDataLabel;
    QPushButton* m_retry;
    QWidget* m_data;
    QVBoxLayout* m_dataLayout;
    LatencyChartView* m_chart = nullptr;
    QWidget* m_figures = nullptr;
    std::optional<MonitorMetricsWindow> m_shownWindow;
};
