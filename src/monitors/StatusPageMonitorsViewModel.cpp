/*
 * Loads one page's monitors and runs pause, resume and check actions on them, publishing each
 * change as a signal. Loads and actions are coroutines that re-check a QPointer to the model after
 * every suspension and stop quietly if it is gone. Each private setter emits its signal only when
 * the value actually changes. After an action succeeds, the whole account list is fetched again,
 * and only the acted-on monitor is swapped in through replaceMonitor. That swap emits
 * monitorReplaced with a single index.
 */
#include "StatusPageMonitorsViewModel.h"

#include "ErrorDescription.h"
#include "MonitorRequests.h"
#include "StatusPageAPI.h"

StatusPageMonitorsViewModel::StatusPageMonitorsViewModel(const QString& pageId, StatusPageAPI* api, QObject* parent)
    : QObject(parent)
    , m_pageId(pageId)
    , m_api(api)
{
}

QList<Monitor> StatusPageMonitorsViewModel::monitorsOfPage(const QList<Monitor>& all, const QString& pageId)
{
    QList<Monitor> kept;
    for (const Monitor& monitor : all) {
        // A monitor with no page id is dropped, just like one belonging to another page.
        if (monitor.statusPageId && *monitor.statusPageId == pageId)
            kept << monitor;
    }
    return kept;
}

QCoro::Task<QList<Monitor>> StatusPageMonitorsViewModel::fetchMonitors()
{
    co_return co_await availableAPI(m_api).fetchMonitors();
}

void StatusPageMonitorsViewModel::loadMonitors()
{
    // Loading is set and the old error cleared before the request, so the tab can show its spinner
    // at once.
    setIsLoading(true);
    setError(std::nullopt);
    runLoad();
}

QCoro::Task<> StatusPageMonitorsViewModel::runLoad()
{
    // The model goes with its tab; a load that ends later has nobody to tell.
    QPointer<StatusPageMonitorsViewModel> self(this);
    // Copied before the suspension, so the filter uses the id the load started with.
    const QString pageId = m_pageId;
    std::exception_ptr failure;
    QList<Monitor> kept;
    try {
        kept = monitorsOfPage(co_await fetchMonitors(), pageId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // On failure the previous monitors stay, so a tab that already shows rows keeps them and only
    // gains an error.
    if (failure) {
        setError(errorDescription(failure));
    } else {
        setMonitors(std::move(kept));
    }
    // Reached on both success and failure, but only while the model still exists.
    setIsLoading(false);
}

QCoro::Task<> StatusPageMonitorsViewModel::togglePause(Monitor monitor)
{
    // The choice rests on the copy handed in, not on the model's current list.
    co_await perform(monitor.isPaused ? MonitorAction::resume : MonitorAction::pause, monitor);
}

QCoro::Task<> StatusPageMonitorsViewModel::runCheck(Monitor monitor)
{
    co_await perform(MonitorAction::runCheck, monitor);
}

QCoro::Task<> StatusPageMonitorsViewModel::perform(MonitorAction action, Monitor monitor)
{
    QPointer<StatusPageMonitorsViewModel> self(this);
    const QString id = monitor.id;
    // The id is marked busy before the request, so the row shows its spinner for the whole action,
    // including the refresh after it.
    setPerforming(id, true);
    std::exception_ptr failure;
    try {
        co_await sendMonitorAction(m_api, action, id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // A failed action goes to the alert and leaves the load error and the list untouched.
        failAction(errorDescription(failure));
    } else {
        co_await refreshMonitor(id);
        if (!self)
            co_return;
    }
    // Cleared only after the refresh, so the row stops spinning once it already shows the new
    // values.
    setPerforming(id, false);
}

QCoro::Task<> StatusPageMonitorsViewModel::refreshMonitor(QString id)
{
    QPointer<StatusPageMonitorsViewModel> self(this);
    const QString pageId = m_pageId;
    QList<Monitor> kept;
    try {
        kept = monitorsOfPage(co_await fetchMonitors(), pageId);
    } catch (...) {
        // The row keeps the values it had; the action itself went through.
        co_return;
    }
    if (!self)
        co_return;
    if (const auto fresh = firstMonitorWithId(kept, id))
        replaceMonitor(*fresh);
}

void StatusPageMonitorsViewModel::replaceMonitor(const Monitor& updated)
{
    for (qsizetype i = 0; i < m_monitors.size(); ++i) {
        if (m_monitors.at(i).id == updated.id) {
            // An identical monitor emits nothing, so rows are not rebuilt needlessly.
            if (m_monitors.at(i) == updated)
                return;
            m_monitors[i] = updated;
            Q_EMIT monitorReplaced(i);
            return;
        }
    }
}

void StatusPageMonitorsViewModel::dismissErrorAlert()
{
    if (!m_showErrorAlert)
        return;
    m_showErrorAlert = false;
    Q_EMIT showErrorAlertChanged();
}

void StatusPageMonitorsViewModel::setMonitors(QList<Monitor> monitors)
{
    if (monitors == m_monitors)
        return;
    m_monitors = std::move(monitors);
    Q_EMIT monitorsChanged();
}

void StatusPageMonitorsViewModel::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void StatusPageMonitorsViewModel::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void StatusPageMonitorsViewModel::setPerforming(const QString& id, bool performing)
{
    // Adding an id already present, or removing one that is absent, emits nothing.
    if (performing == m_performingActions.contains(id))
        return;
    if (performing)
        m_performingActions.insert(id);
    else
        m_performingActions.remove(id);
    Q_EMIT performingActionsChanged();
}

// Always emits both signals, even for a repeated message, so an open alert is updated with each
// new failure.
void StatusPageMonitorsViewModel::failAction(const QString& description)
{
    m_errorMessage = description;
    Q_EMIT errorMessageChanged();
    m_showErrorAlert = true;
    Q_EMIT showErrorAlertChanged();
}
