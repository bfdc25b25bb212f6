/*
 * Keeps the state of one monitor row and its metrics panel, and emits a signal for each kind of
 * change so the row widget can redraw. toggleMetrics opens the panel and starts a load only when
 * no window is held or loading. runLoad fetches this monitor's 24h window, keeps either the window
 * or an error, and clears the loading flag. Setters return early on unchanged values, so signals
 * fire only on real changes.
 */
#include "MonitorRowController.h"

#include "ErrorDescription.h"
#include "MonitorLook.h"
#include "MonitorRequests.h"
#include "StatusPageAPI.h"

MonitorRowController::MonitorRowController(const Monitor& monitor, StatusPageAPI* api, QObject* parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_api(api)
{
}

void MonitorRowController::setMonitor(const Monitor& monitor)
{
    if (monitor == m_monitor)
        return;
    m_monitor = monitor;
    Q_EMIT monitorChanged();
}

void MonitorRowController::setPerformingAction(bool performing)
{
    if (performing == m_isPerformingAction)
        return;
    m_isPerformingAction = performing;
    Q_EMIT performingActionChanged();
}

void MonitorRowController::toggleMetrics()
{
    if (m_showingMetrics) {
        // The window, the error and the selection stay for the next opening.
        m_showingMetrics = false;
        Q_EMIT metricsStateChanged();
        return;
    }
    m_showingMetrics = true;
    Q_EMIT metricsStateChanged();
    // Reopening after a failed load starts a new one, because the failure left no window; a load
    // already running is not started twice.
    if (!m_metrics && !m_isLoadingMetrics)
        loadMetrics();
}

void MonitorRowController::loadMetrics()
{
    runLoad();
}

QCoro::Task<> MonitorRowController::runLoad()
{
    // The QPointer notices if the controller is destroyed during the await. The id is copied so
    // the reply is matched against the monitor that was requested.
    QPointer<MonitorRowController> self(this);
    const QString id = m_monitor.id;
    m_isLoadingMetrics = true;
    m_metricsLoadError.reset();
    Q_EMIT metricsStateChanged();

    std::exception_ptr failure;
    std::optional<MonitorMetricsWindow> window;
    try {
        const QStringList ids(id);
        // A reply without this id is not a thrown error but a missing window, reported below with
        // its own message.
        const MonitorMetricsMap answer =
            co_await availableAPI(m_api).fetchMonitorMetrics(ids, QString::fromLatin1(metricsRange));
        const auto entry = answer.constFind(id);
        if (entry != answer.constEnd())
            window = *entry;
    } catch (...) {
        // The exception is kept rather than handled here, so the error is recorded only after the
        // controller is known to still exist.
        failure = std::current_exception();
    }
    // The row may be gone with its tab by now.
    if (!self)
        co_return;
    if (failure) {
        m_metricsLoadError = errorDescription(failure);
    } else {
        m_metrics = std::move(window);
        if (!m_metrics)
            m_metricsLoadError = QStringLiteral("The server returned no metrics for this monitor.");
    }
    m_isLoadingMetrics = false;
    Q_EMIT metricsStateChanged();
}

void MonitorRowController::selectNearestLatencyPoint(double x)
{
    // The series is rebuilt from the loaded window on each call; with no window it is empty, so
    // the selection becomes none.
    const std::optional<int> index = MonitorMetricsPresentation::nearestLatencyIndex(latencyData(), x);
    if (index == m_selectedLatencyIndex)
        return;
    m_selectedLatencyIndex = index;
    Q_EMIT selectionChanged();
}

MonitorRowController::PanelState MonitorRowController::panelState() const
{
    // Loading is checked first, so a reload shows the loading state even while an older window is
    // still held.
    if (m_isLoadingMetrics)
        return PanelState::loading;
    if (m_metrics)
        return PanelState::data;
    return PanelState::noData;
}

QString MonitorRowController::noDataText() const
{
    return m_metricsLoadError.value_or(QStringLiteral("No metrics are available for this monitor."));
}

QList<LatencyDataPoint> MonitorRowController::latencyData() const
{
    return m_metrics ? MonitorMetricsPresentation::latencyData(*m_metrics) : QList<LatencyDataPoint>{};
}

QString MonitorRowController::latencyButtonText() const
{
    return m_showingMetrics ? QStringLiteral("Hide latency graph") : QStringLiteral("Show latency graph");
}

QString MonitorRowController::pauseResumeText() const
{
    return m_monitor.isPaused ? QStringLiteral("Resume") : QStringLiteral("Pause");
}

QString MonitorRowController::pauseResumeSymbol() const
{
    return m_monitor.isPaused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill");
}

QString MonitorRowController::accessibleSummary() const
{
    return monitorAccessibleSummary(m_monitor);
}

bool MonitorRowController::holdsPanelState() const
{
    // The selection is tested as an optional, so a selected index of 0 still counts as held state.
    return m_showingMetrics || m_isLoadingMetrics || m_metrics || m_metricsLoadError || m_selectedLatencyIndex;
}
