/*
 * Turns a vanished client into a thrown StatusPageAPI error (availableAPI), sends one monitor
 * action through that check, and finds a monitor by id in a list.
 */
#include "MonitorRequests.h"

#include "StatusPageAPI.h"

StatusPageAPI& availableAPI(const QPointer<StatusPageAPI>& api)
{
    if (!api)
        throw StatusPageAPI::APIError::custom(QStringLiteral("The service is not available."));
    return *api;
}

QCoro::Task<> sendMonitorAction(QPointer<StatusPageAPI> api, MonitorAction action, QString id)
{
    switch (action) {
    case MonitorAction::pause:
        co_await availableAPI(api).pauseMonitor(id);
        break;
    case MonitorAction::resume:
        co_await availableAPI(api).resumeMonitor(id);
        break;
    case MonitorAction::runCheck:
        co_await availableAPI(api).runMonitorCheck(id);
        break;
    }
}

// Scans in list order, so with duplicate ids the earliest entry wins.
std::optional<Monitor> firstMonitorWithId(const QList<Monitor>& monitors, const QString& id)
{
    for (const Monitor& monitor : monitors) {
        if (monitor.id == id)
            return monitor;
    }
    return std::nullopt;
}
