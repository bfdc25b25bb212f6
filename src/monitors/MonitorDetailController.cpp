/*
 * Runs pause, resume and check-now actions for one monitor through the service client, one at a
 * time, and keeps a local copy of the monitor for the screen's texts. performAction starts the
 * coroutine run, which sends the action, re-reads the monitors and then either records an error
 * for the alert or adopts the fresh record. The busy flag gates new actions and decides when
 * release() may delete the controller: at once when idle, otherwise at the end of run.
 */
#include "MonitorDetailController.h"

#include "ErrorDescription.h"
#include "MonitorRequests.h"
#include "ExternalLink.h"
#include "StatusPageAPI.h"

MonitorDetailController::MonitorDetailController(const Monitor& monitor, StatusPageAPI* api, QObject* parent)
    : QObject(parent)
    , m_currentMonitor(monitor)
    , m_api(api)
{
}

void MonitorDetailController::performAction(DetailAction action)
{
    // A second request while one runs is dropped, not queued.
    if (m_actionInProgress)
        return;
    setActionInProgress(true);
    // A stale error from the previous action is cleared before the new one starts.
    m_actionError.reset();
    run(action);
}

QCoro::Task<> MonitorDetailController::run(DetailAction action)
{
    // The controller outlives its screen until this ends (release()), but it may still be
    // deleted with a parent.
    QPointer<MonitorDetailController> self(this);
    const QString id = m_currentMonitor.id;
    // The copy's pause state picks the toggle: a paused monitor is resumed, any other is paused.
    const MonitorAction request = action == DetailAction::checkNow ? MonitorAction::runCheck
        : m_currentMonitor.isPaused                                 ? MonitorAction::resume
                                                                    : MonitorAction::pause;
    // The client as it was when the action started; `this` is not read while a request runs.
    const QPointer<StatusPageAPI> api = m_api;
    std::exception_ptr failure;
    std::optional<Monitor> fresh;
    try {
        co_await sendMonitorAction(api, request, id);
        // Not filtered by page: the monitor may have moved, and the tab replaces it by id.
        fresh = firstMonitorWithId(co_await availableAPI(api).fetchMonitors(), id);
    } catch (...) {
        failure = std::current_exception();
    }
    // The controller may have been deleted with its parent while awaiting, and then none of its
    // members may be touched.
    if (!self)
        co_return;
    if (failure) {
        m_actionError = errorDescription(failure);
        m_showErrorAlert = true;
        Q_EMIT errorAlertChanged();
    } else if (fresh) {
        // Only a real difference re-renders the screen, but a found record is handed on even when
        // unchanged.
        if (*fresh != m_currentMonitor) {
            m_currentMonitor = *fresh;
            Q_EMIT currentMonitorChanged();
        }
        Q_EMIT monitorUpdated(*fresh);
        // A monitorUpdated handler may delete the controller, so it is checked again before going
        // on.
        if (!self)
            co_return;
    }
    setActionInProgress(false);
    Q_EMIT actionFinished();
    // When the screen released the controller during the action, this is where it deletes itself.
    if (self && m_released)
        deleteLater();
}

void MonitorDetailController::dismissErrorAlert()
{
    m_actionError.reset();
    if (!m_showErrorAlert)
        return;
    m_showErrorAlert = false;
    Q_EMIT errorAlertChanged();
}

void MonitorDetailController::release()
{
    m_released = true;
    if (!m_actionInProgress)
        deleteLater();
}

QString MonitorDetailController::pauseResumeText() const
{
    return m_currentMonitor.isPaused ? QStringLiteral("Resume Monitor") : QStringLiteral("Pause Monitor");
}

QString MonitorDetailController::pauseResumeSymbol() const
{
    return m_currentMonitor.isPaused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill");
}

std::optional<MonitorDetailController::AddressRow> MonitorDetailController::addressRow() const
{
    if (!m_currentMonitor.url)
        return std::nullopt;
    const QString& text = *m_currentMonitor.url;
    // StrictMode makes a malformed address fail isValid, so it gives no row instead of a broken
    // link.
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    AddressRow row{text, std::nullopt};
    if (ExternalLink::isWebAddress(url))
        row.link = url;
    return row;
}

std::optional<QString> MonitorDetailController::configUpdatedText(const QLocale& locale) const
{
    if (!m_currentMonitor.configUpdatedAt)
        return std::nullopt;
    return locale.toString(m_currentMonitor.configUpdatedAt->toLocalTime().date(), QLocale::ShortFormat);
}

std::optional<QString> MonitorDetailController::intervalText() const
{
    if (!m_currentMonitor.intervalSeconds)
        return std::nullopt;
    return QString::number(*m_currentMonitor.intervalSeconds) + u's';
}

void MonitorDetailController::setActionInProgress(bool inProgress)
{
    if (inProgress == m_actionInProgress)
        return;
    m_actionInProgress = inProgress;
    Q_EMIT actionInProgressChanged();
}
