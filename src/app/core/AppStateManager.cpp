#include "AppStateManager.h"

#include "DBusNotificationSink.h"
#include "NotificationSink.h"
#include "ReachabilityWatch.h"

#include "APIKeyStore.h"
#include "Clock.h"
#include "ErrorDescription.h"
#include "NetworkError.h"
#include "PageStatusEntry.h"
#include "RequestScope.h"
#include "StatusPageAPI.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QHash>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>

namespace {

constexpr double minimumRefreshInterval = 30.0;

QEvent::Type releaseEventType()
{
    static const auto registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

bool isScheduledOrRunning(const Maintenance &maintenance)
{
    const QString status = maintenance.status.toLower();
    return status == Maintenance::scheduledStatus || status == Maintenance::inProgressStatus;
}

// A control character in a key would end up raw in a request header.
bool hasControlCharacter(const QString &key)
{
    return std::any_of(key.cbegin(), key.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

template<typename Record>
bool haveSameIds(const QList<Record> &list, const QList<Record> &other)
{
    return list.size() == other.size()
        && std::equal(list.cbegin(), list.cend(), other.cbegin(),
                      [](const Record &a, const Record &b) { return a.id == b.id; });
}

// Each page the summary lists takes the status of its entry's code; the others keep the status
// they were read with. Of duplicate entries for one page, the first decides.
QList<StatusPage> withSummaryStatuses(QList<StatusPage> pages, const QList<PageStatusEntry> &summary)
{
    QHash<QString, StatusPage::StatusPageStatus> statusById;
    for (const PageStatusEntry &entry : summary) {
        if (!statusById.contains(entry.id))
            statusById.insert(entry.id, pageStatusForOverallCode(entry.status.code));
    }
    for (StatusPage &page : pages) {
        const auto found = statusById.constFind(page.id);
        if (found != statusById.cend())
            page.status = *found;
    }
    return pages;
}

} // namespace

QString AppStateManager::displayText(OverallStatus status)
{
    switch (status) {
    case OverallStatus::operational:
        return QStringLiteral("Operational");
    case OverallStatus::degraded:
        return QStringLiteral("Degraded");
    case OverallStatus::down:
        return QStringLiteral("Down");
    case OverallStatus::maintenance:
        return QStringLiteral("Maintenance");
    case OverallStatus::stale:
        return QStringLiteral("Stale");
    case OverallStatus::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

std::optional<AppStateManager::OverallStatus> AppStateManager::overallStatusFromText(const QString &text)
{
    for (OverallStatus status : {OverallStatus::operational, OverallStatus::degraded, OverallStatus::down,
                                 OverallStatus::maintenance, OverallStatus::stale, OverallStatus::unknown}) {
        if (displayText(status) == text)
            return status;
    }
    return std::nullopt;
}

AppStateManager::OverallStatus AppStateManager::overallStatusFor(const QList<StatusPage> &pages,
                                                                 const QList<Incident> &incidents,
                                                                 const QList<Maintenance> &maintenances,
                                                                 bool refreshFailed)
{
    if (pages.isEmpty())
        return refreshFailed ? OverallStatus::stale : OverallStatus::unknown;

    const auto anyPage = [&pages](StatusPage::StatusPageStatus status) {
        return std::any_of(pages.cbegin(), pages.cend(), [status](const StatusPage &p) { return p.status == status; });
    };
    const auto anyIncident = [&incidents](Incident::IncidentStatus status) {
        return std::any_of(incidents.cbegin(), incidents.cend(), [status](const Incident &i) { return i.status == status; });
    };

    OverallStatus result = OverallStatus::unknown;
    if (anyPage(StatusPage::StatusPageStatus::down) || anyIncident(Incident::IncidentStatus::active))
        result = OverallStatus::down;
    else if (anyPage(StatusPage::StatusPageStatus::degraded) || anyIncident(Incident::IncidentStatus::acknowledged))
        result = OverallStatus::degraded;
    else if (anyPage(StatusPage::StatusPageStatus::maintenance)
             || std::any_of(maintenances.cbegin(), maintenances.cend(), isScheduledOrRunning))
        result = OverallStatus::maintenance;
    else if (anyPage(StatusPage::StatusPageStatus::operational))
        result = OverallStatus::operational;

    if (refreshFailed && result != OverallStatus::down)
        return OverallStatus::stale;
    return result;
}

LocalNotification AppStateManager::incidentNotification(const Incident &incident)
{
    return {QStringLiteral("incident-") + incident.id,
            QStringLiteral("New Incident"),
            incident.title,
            incident.message.value_or(QStringLiteral("An incident has been reported.")),
            {{QStringLiteral("type"), QStringLiteral("incident")}, {QStringLiteral("id"), incident.id}}};
}

LocalNotification AppStateManager::maintenanceNotification(const Maintenance &maintenance)
{
    return {QStringLiteral("maintenance-") + maintenance.id,
            QStringLiteral("Scheduled Maintenance"),
            maintenance.title,
            maintenance.message.value_or(QStringLiteral("A maintenance window has been scheduled.")),
            {{QStringLiteral("type"), QStringLiteral("maintenance")}, {QStringLiteral("id"), maintenance.id}}};
}

AppStateManager::AppStateManager(StatusPageAPI *client, APIKeyStore *keyStore, NotificationSink *notifications,
                                 ReachabilityWatch *reachability, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_keyStore(keyStore)
    , m_notifications(notifications)
    , m_pollTimer(new QTimer(this))
{
    connect(m_pollTimer, &QTimer::timeout, this, &AppStateManager::refreshNow);
    if (keyStore)
        connect(keyStore, &APIKeyStore::keyChanged, this, &AppStateManager::onKeyChanged);
    // Path updates are applied on a later turn of the event loop, never inside the sender.
    if (reachability)
        connect(reachability, &ReachabilityWatch::pathUpdated, this, &AppStateManager::setIsReachable,
                Qt::QueuedConnection);
}

StatusPageAPI *AppStateManager::client() const
{
    return m_client;
}

AppStateManager::~AppStateManager() = default;

AppStateManager *AppStateManager::shared()
{
    static QPointer<AppStateManager> instance;
    if (!instance) {
        StatusPageAPI *client = StatusPageAPI::shared();
        auto *sink = new DBusNotificationSink(QDBusConnection::sessionBus());
        auto *reachability = new ReachabilityWatch;
        // One key store for the whole app: the client reads through it and the settings sheet
        // writes through it, so every change reaches both the client and this state.
        instance = new AppStateManager(client, client ? client->keyStore() : nullptr, sink, reachability,
                                       QCoreApplication::instance());
        sink->setParent(instance);
        reachability->setParent(instance);
        instance->m_dbusSink = sink;
        reachability->start();
    }
    return instance;
}

void AppStateManager::setNotificationFallback(std::function<void(const LocalNotification &)> fallback)
{
    if (m_dbusSink)
        m_dbusSink->setFallback(std::move(fallback));
}

void AppStateManager::setRefreshInterval(double seconds)
{
    // A tiny (or non-numeric) interval would poll the service without pause.
    m_refreshInterval = seconds >= minimumRefreshInterval ? seconds : minimumRefreshInterval;
}

void AppStateManager::setPollTimeScale(double millisecondsPerSecond)
{
    m_pollTimeScale = millisecondsPerSecond;
}

void AppStateManager::startPolling()
{
    const double milliseconds = std::round(m_refreshInterval * m_pollTimeScale);
    m_pollTimer->start(static_cast<int>(std::clamp(milliseconds, 1.0, double(INT_MAX))));
}

void AppStateManager::refreshNow()
{
    // A refresh runs up to its first request at once; started from inside a menu action or a
    // timer signal it would publish while the sender is still emitting.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

QCoro::Task<> AppStateManager::refresh()
{
    if (m_isFetching || !m_client)
        co_return;
    m_isFetching = true;

    QPointer<AppStateManager> self(this);
    const quint64 generation = m_generation;
    // The refresh's requests end together: all of them when the key changes or the data is
    // cleared (abandonRunningRefresh()), the maintenances when the incidents fail. The scope goes
    // with the refresh, or with this object.
    const QPointer<RequestScope> scope = new RequestScope(this);
    m_refreshScope = scope;
    const auto dropScope = qScopeGuard([&self, &scope] {
        if (self && scope)
            scope->deleteLater();
    });
    // Once the key changed or the data was cleared, what this refresh reads belongs to nobody:
    // it publishes nothing, and the flag is no longer its own.
    const auto ownsFlag = [&self, generation] { return self && self->m_generation == generation; };
    const auto releaseFlag = qScopeGuard([&ownsFlag, &self] {
        if (ownsFlag())
            self->m_isFetching = false;
    });
    const auto stillCurrent = [&ownsFlag, &self] { return ownsFlag() && self->m_client; };
    // Starts one request of this refresh in its scope.
    const auto scoped = [this, &scope](auto operation) {
        const StatusPageAPI::ScopeGuard guard(m_client, scope);
        return std::invoke(operation, *m_client);
    };

    std::exception_ptr failure;
    try {
        setIsLoading(m_statusPages.isEmpty());
        setRefreshError(std::nullopt);

        QList<StatusPage> pages = co_await scoped(&StatusPageAPI::fetchStatusPages);
        if (!stillCurrent())
            co_return;

        // Both start now and are in flight together; the incidents are awaited first.
        auto incidentsTask = scoped([](StatusPageAPI &api) { return api.fetchIncidents(); });
        auto maintenancesTask = scoped(&StatusPageAPI::fetchMaintenances);
        std::optional<QList<Incident>> incidents;
        try {
            incidents = co_await std::move(incidentsTask);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!incidents) {
            // Nothing of the maintenances can be used: their request ends now (one still waiting
            // for the key is never sent), and the refresh ends only once it has.
            if (self && scope)
                scope->abort();
            try {
                co_await std::move(maintenancesTask);
            } catch (...) {
            }
            std::rethrow_exception(failure);
        }
        if (!stillCurrent())
            co_return;
        QList<Maintenance> maintenances = co_await std::move(maintenancesTask);
        if (!stillCurrent())
            co_return;

        std::optional<QList<PageStatusEntry>> summary;
        try {
            summary = co_await scoped(&StatusPageAPI::fetchStatusPagesStatus);
        } catch (...) {
            // The summary only refines the pages' statuses; without it they keep their own.
        }
        if (!stillCurrent())
            co_return;
        if (summary)
            pages = withSummaryStatuses(std::move(pages), *summary);

        // Held until everything is published: freeing thousands of records costs more than
        // publishing them, and nothing waits for it.
        ReplacedLists replaced{m_statusPages, m_incidents, m_maintenances};
        setStatusPages(std::move(pages));
        setIncidents(*incidents);
        setMaintenances(maintenances);
        if (m_hasCompletedInitialFetch && !m_recordIdsOnly) {
            // Every id published before is known; a list that repeats them in order has nothing new.
            if (!haveSameIds(*incidents, replaced.incidents))
                checkForNewIncidents(*incidents);
            if (!haveSameIds(maintenances, replaced.maintenances))
                checkForNewMaintenances(maintenances);
        } else {
            m_lastKnownIncidentIds.clear();
            for (const Incident &incident : std::as_const(*incidents))
                m_lastKnownIncidentIds.insert(incident.id);
            m_lastKnownMaintenanceIds.clear();
            for (const Maintenance &maintenance : std::as_const(maintenances))
                m_lastKnownMaintenanceIds.insert(maintenance.id);
        }
        m_recordIdsOnly = false;
        updateOverallStatus();
        setLastRefresh(Clock::now());
        setHasCompletedInitialFetch(true);
        setIsLoading(false);
        releaseLater(std::move(replaced));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && stillCurrent())
        failRefresh(errorDescription(failure));
}

namespace {

// Carries lists to their release: they are freed when the event is delivered, or with the event if
// its receiver goes first.
class ReleaseEvent : public QEvent
{
public:
    template<typename Lists>
    explicit ReleaseEvent(Lists &&lists)
        : QEvent(releaseEventType())
        , m_lists(std::make_shared<std::decay_t<Lists>>(std::forward<Lists>(lists)))
    {
    }

    void release() { m_lists.reset(); }

private:
    std::shared_ptr<void> m_lists;
};

} // namespace

void AppStateManager::releaseLater(ReplacedLists lists)
{
    // Low priority: whatever else is waiting in the event loop (a repaint, the start of the next
    // request) goes first. The last reference usually goes with the event.
    QCoreApplication::postEvent(this, new ReleaseEvent(std::move(lists)), Qt::LowEventPriority);
}

void AppStateManager::customEvent(QEvent *event)
{
    if (event->type() != releaseEventType())
        return;
    static_cast<ReleaseEvent *>(event)->release();
}

void AppStateManager::failRefresh(const QString &error)
{
    setRefreshError(error);
    setIsLoading(false);
    m_isFetching = false;
    updateOverallStatus();
}

void AppStateManager::abandonRunningRefresh()
{
    ++m_generation;
    // Its requests end now: a reply still arriving is not read, and a request still waiting for
    // the key is not sent with the new one.
    if (m_refreshScope)
        m_refreshScope->abort();
    if (m_isFetching) {
        m_isFetching = false;
        setIsLoading(false);
    }
}

void AppStateManager::onKeyChanged()
{
    abandonRunningRefresh();
    m_recordIdsOnly = true;
}

void AppStateManager::clearData()
{
    abandonRunningRefresh();
    setStatusPages({});
    setIncidents({});
    setMaintenances({});
    setOverallStatus(OverallStatus::unknown);
    setLastRefresh(std::nullopt);
    setRefreshError(std::nullopt);
    setIsLoading(false);
    m_lastKnownIncidentIds.clear();
    m_lastKnownMaintenanceIds.clear();
    setHasCompletedInitialFetch(false);
}

void AppStateManager::updateOverallStatus()
{
    setOverallStatus(overallStatusFor(m_statusPages, m_incidents, m_maintenances, m_refreshError.has_value()));
}

void AppStateManager::checkForNewIncidents(const QList<Incident> &incidents)
{
    QSet<QString> seen;
    for (const Incident &incident : incidents) {
        if (m_lastKnownIncidentIds.contains(incident.id) || seen.contains(incident.id))
            continue;
        seen.insert(incident.id);
        if (incident.status == Incident::IncidentStatus::active)
            sendIncidentNotification(incident);
    }
    m_lastKnownIncidentIds.unite(seen);
}

void AppStateManager::checkForNewMaintenances(const QList<Maintenance> &maintenances)
{
    QSet<QString> seen;
    for (const Maintenance &maintenance : maintenances) {
        if (m_lastKnownMaintenanceIds.contains(maintenance.id) || seen.contains(maintenance.id))
            continue;
        seen.insert(maintenance.id);
        if (isScheduledOrRunning(maintenance))
            sendMaintenanceNotification(maintenance);
    }
    m_lastKnownMaintenanceIds.unite(seen);
}

void AppStateManager::sendIncidentNotification(const Incident &incident)
{
    if (m_notifications)
        m_notifications->post(incidentNotification(incident));
}

void AppStateManager::sendMaintenanceNotification(const Maintenance &maintenance)
{
    if (m_notifications)
        m_notifications->post(maintenanceNotification(maintenance));
}

QCoro::Task<APIKeyValidationResult> AppStateManager::validateAPIKey(QString key)
{
    const QString trimmed = key.trimmed();
    // An empty key cannot be right, and one with a control character is never put on the wire.
    if (trimmed.isEmpty() || hasControlCharacter(trimmed))
        co_return APIKeyValidationResult::unauthorized;
    if (!m_client)
        co_return APIKeyValidationResult::unknown;

    try {
        co_await m_client->validateAPIKey(trimmed);
        co_return APIKeyValidationResult::valid;
    } catch (const StatusPageAPI::APIError &error) {
        if (error.kind() == StatusPageAPI::APIError::Kind::UnsafeAPIKey)
            co_return APIKeyValidationResult::unauthorized;
        if (error.kind() != StatusPageAPI::APIError::Kind::HttpStatus)
            co_return APIKeyValidationResult::unknown;
        const int status = error.statusCode();
        if (status == 401 || status == 403)
            co_return APIKeyValidationResult::unauthorized;
        if (status >= 500 && status <= 599)
            co_return APIKeyValidationResult::serverError;
        co_return APIKeyValidationResult::unknown;
    } catch (const NetworkError &error) {
        if (error.isOffline())
            co_return APIKeyValidationResult::offline;
        if (error.isTimeout())
            co_return APIKeyValidationResult::timedOut;
        co_return APIKeyValidationResult::unknown;
    } catch (...) {
        co_return APIKeyValidationResult::unknown;
    }
}

void AppStateManager::setStatusPages(QList<StatusPage> pages)
{
    m_statusPages = std::move(pages);
    Q_EMIT statusPagesChanged();
    Q_EMIT changed();
}

void AppStateManager::setOverallStatus(OverallStatus status)
{
    m_overallStatus = status;
    Q_EMIT overallStatusChanged();
    Q_EMIT changed();
}

void AppStateManager::setIncidents(QList<Incident> incidents)
{
    m_incidents = std::move(incidents);
    Q_EMIT incidentsChanged();
    Q_EMIT changed();
}

void AppStateManager::setMaintenances(QList<Maintenance> maintenances)
{
    m_maintenances = std::move(maintenances);
    Q_EMIT maintenancesChanged();
    Q_EMIT changed();
}

void AppStateManager::setIsLoading(bool loading)
{
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
    Q_EMIT changed();
}

void AppStateManager::setLastRefresh(std::optional<QDateTime> time)
{
    m_lastRefresh = std::move(time);
    Q_EMIT lastRefreshChanged();
    Q_EMIT changed();
}

void AppStateManager::setRefreshError(std::optional<QString> error)
{
    m_refreshError = std::move(error);
    Q_EMIT refreshErrorChanged();
    Q_EMIT changed();
}

void AppStateManager::setIsReachable(bool reachable)
{
    m_isReachable = reachable;
    Q_EMIT isReachableChanged();
    Q_EMIT changed();
}

void AppStateManager::setHasCompletedInitialFetch(bool done)
{
    m_hasCompletedInitialFetch = done;
    Q_EMIT hasCompletedInitialFetchChanged();
    Q_EMIT changed();
}
