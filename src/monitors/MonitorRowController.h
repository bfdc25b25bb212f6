#pragma once

#include "Monitor.h"
#include "MonitorMetricsPresentation.h"
#include "MonitorMetricsWindow.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class StatusPageAPI;

// The state of one monitor row: the monitor it shows, whether an action on it runs, and its
// metrics panel (the 24-hour window, loaded the first time the panel opens and kept for the
// row's life, the load's error, the chart's selected point). The row widget only draws it.
class MonitorRowController : public QObject
{
    Q_OBJECT

public:
    // What the open panel shows.
    enum class PanelState { loading, data, noData };

    static constexpr const char* metricsRange = "24h";

    MonitorRowController(const Monitor& monitor, StatusPageAPI* api, QObject* parent = nullptr);

    const Monitor& monitor() const { return m_monitor; }
    // A newer value of the same monitor; the panel's state stays.
    void setMonitor(const Monitor& monitor);

    bool isPerformingAction() const { return m_isPerformingAction; }
    void setPerformingAction(bool performing);

    const std::optional<MonitorMetricsWindow>& metrics() const { return m_metrics; }
    bool showingMetrics() const { return m_showingMetrics; }
    bool isLoadingMetrics() const { return m_isLoadingMetrics; }
    const std::optional<QString>& metricsLoadError() const { return m_metricsLoadError; }
    std::optional<int> selectedLatencyIndex() const { return m_selectedLatencyIndex; }

    // The latency button: opens the panel (loading a window when there is none) or closes it.
    void toggleMetrics();
    // "Retry": starts a load and returns at once.
    void loadMetrics();
    // The chart's pointer handler, given the chart's x value under the pointer.
    void selectNearestLatencyPoint(double x);

    PanelState panelState() const;
    // The no-data text: the load's error, else a general line.
    QString noDataText() const;
    // The badges under the closed panel, when a window is loaded and the panel is closed.
    bool showsCompactBadges() const { return m_metrics && !m_showingMetrics; }
    QList<LatencyDataPoint> latencyData() const;

    // "Show latency graph" / "Hide latency graph".
    QString latencyButtonText() const;
    // "Pause" / "Resume" and their symbols.
    QString pauseResumeText() const;
    QString pauseResumeSymbol() const;
    // What a screen reader reads for the row.
    QString accessibleSummary() const;
    // Whether the panel was ever opened: a row that holds nothing more than its monitor can be
    // dropped and built again from the monitor alone.
    bool holdsPanelState() const;

Q_SIGNALS:
    void monitorChanged();
    void performingActionChanged();
    // The window, the panel's openness, the load flag or the load error changed.
    void metricsStateChanged();
    void selectionChanged();

private:
    QCoro::Task<> runLoad();
    void setLoading(bool loading);

    Monitor m_monitor;
    QPointer<StatusPageAPI> m_api;
    bool m_isPerformingAction = false;
    std::optional<MonitorMetricsWindow> m_metrics;
    bool m_showingMetrics = false;
    bool m_isLoadingMetrics = false;
    std::optional<QString> m_metricsLoadError;
    std::optional<int> m_selectedLatencyIndex;
};
