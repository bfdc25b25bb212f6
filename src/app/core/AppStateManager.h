#pragma once

#include "APIKeyStore.h"
#include "APIKeyValidationResult.h"
#include "LocalNotification.h"

#include "Incident.h"
#include "Maintenance.h"
#include "StatusPage.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DBusNotificationSink;
class NotificationSink;
class QTimer;
class ReachabilityWatch;
class RequestScope;
class StatusPageAPI;

// The application's shared state: what the service last said about the account, the overall
// status derived from it, and the outcome of the last refresh. Lives on the main thread.
// Every assignment of a published property emits its own change signal and then changed(),
// also when the value is equal; observers that rebuild should connect queued.
class AppStateManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<StatusPage> statusPages READ statusPages NOTIFY statusPagesChanged)
    Q_PROPERTY(OverallStatus overallStatus READ overallStatus NOTIFY overallStatusChanged)
    Q_PROPERTY(QList<Incident> incidents READ incidents NOTIFY incidentsChanged)
    Q_PROPERTY(QList<Maintenance> maintenances READ maintenances NOTIFY maintenancesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(std::optional<QDateTime> lastRefresh READ lastRefresh NOTIFY lastRefreshChanged)
    Q_PROPERTY(std::optional<QString> refreshError READ refreshError NOTIFY refreshErrorChanged)
    Q_PROPERTY(bool isReachable READ isReachable NOTIFY isReachableChanged)
    Q_PROPERTY(bool hasCompletedInitialFetch READ hasCompletedInitialFetch NOTIFY hasCompletedInitialFetchChanged)

public:
    enum class OverallStatus { operational, degraded, down, maintenance, stale, unknown };
    Q_ENUM(OverallStatus)

    // "Operational", "Degraded", "Down", "Maintenance", "Stale", "Unknown".
    static QString displayText(OverallStatus status);
    // The inverse of displayText(): exact, case-sensitive; any other text gives nothing.
    static std::optional<OverallStatus> overallStatusFromText(const QString &text);

    // The rule: no pages -> stale with an error, else unknown; otherwise down, degraded,
    // maintenance, operational by precedence, and any result but down becomes stale while the
    // last refresh failed.
    static OverallStatus overallStatusFor(const QList<StatusPage> &pages, const QList<Incident> &incidents,
                                          const QList<Maintenance> &maintenances, bool refreshFailed);

    // What is posted for a newly seen incident or maintenance.
    static LocalNotification incidentNotification(const Incident &incident);
    static LocalNotification maintenanceNotification(const Maintenance &maintenance);

    // None of the collaborators is owned. The key store's keyChanged() makes a running refresh
    // drop what it read; `reachability` feeds isReachable. "Now" comes from Clock.
    AppStateManager(StatusPageAPI *client, APIKeyStore *keyStore, NotificationSink *notifications,
                    ReachabilityWatch *reachability, QObject *parent = nullptr);
    ~AppStateManager() override;

    // The application's instance, made on first use with the app's client, keychain, system clock,
    // desktop notifications and network watch; owned by the QCoreApplication.
    static AppStateManager *shared();

    // The key store this state watches (in the app, the client's own); the settings sheet saves and
    // deletes through it, so a refresh running on the old key never publishes.
    APIKeyStore *keyStore() const { return m_keyStore; }
    // The client the state reads through; the tabs of a page use the same one.
    StatusPageAPI *client() const;

    QList<StatusPage> statusPages() const { return m_statusPages; }
    OverallStatus overallStatus() const { return m_overallStatus; }
    QList<Incident> incidents() const { return m_incidents; }
    QList<Maintenance> maintenances() const { return m_maintenances; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QDateTime> lastRefresh() const { return m_lastRefresh; }
    // The description of the error that ended the last refresh; absent after a success and
    // while a refresh runs.
    std::optional<QString> refreshError() const { return m_refreshError; }
    bool isReachable() const { return m_isReachable; }
    bool hasCompletedInitialFetch() const { return m_hasCompletedInitialFetch; }

    // Seconds between polls; never below 30 (a smaller value is raised to 30). Takes effect with
    // the next startPolling().
    double refreshInterval() const { return m_refreshInterval; }
    void setRefreshInterval(double seconds);

    // Runs one refresh; never throws. Returns at once when one is already running.
    QCoro::Task<> refresh();
    // Starts refresh() on the next event-loop turn; safe to call from any signal handler.
    void refreshNow();
    // (Re)starts the poll timer; the first tick comes one full interval later.
    void startPolling();
    // Forgets everything read from the service; a refresh still running publishes nothing, and
    // its requests end.
    void clearData();

    // Checks a typed key against the service without storing it; never throws.
    QCoro::Task<APIKeyValidationResult> validateAPIKey(QString key);

    // Tests: how long one second of refreshInterval lasts on the poll timer (default 1000 ms).
    void setPollTimeScale(double millisecondsPerSecond);

    // Where no desktop notification service runs, the shared instance hands notifications to
    // this callback instead (the tray's balloon message). No effect on an injected sink.
    void setNotificationFallback(std::function<void(const LocalNotification &)> fallback);

Q_SIGNALS:
    void statusPagesChanged();
    void overallStatusChanged();
    void incidentsChanged();
    void maintenancesChanged();
    void isLoadingChanged();
    void lastRefreshChanged();
    void refreshErrorChanged();
    void isReachableChanged();
    void hasCompletedInitialFetchChanged();
    // Emitted after every published assignment.
    void changed();

protected:
    // Releases the lists a refresh replaced (releaseLater()).
    void customEvent(QEvent *event) override;

private:
    void setStatusPages(QList<StatusPage> pages);
    void setOverallStatus(OverallStatus status);
    void setIncidents(QList<Incident> incidents);
    void setMaintenances(QList<Maintenance> maintenances);
    void setIsLoading(bool loading);
    void setLastRefresh(std::optional<QDateTime> time);
    void setRefreshError(std::optional<QString> error);
    void setIsReachable(bool reachable);
    void setHasCompletedInitialFetch(bool done);

    // The lists a refresh replaced.
    struct ReplacedLists
    {
        QList<StatusPage> statusPages;
        QList<Incident> incidents;
        QList<Maintenance> maintenances;
    };
    void releaseLater(ReplacedLists lists);

    void failRefresh(const QString &error);
    void updateOverallStatus();
    void checkForNewIncidents(const QList<Incident> &incidents);
    void checkForNewMaintenances(const QList<Maintenance> &maintenances);
    void sendIncidentNotification(const Incident &incident);
    void sendMaintenanceNotification(const Maintenance &maintenance);
    // The key changed or the data was cleared: whatever a running refresh reads is stale, and its
    // requests end.
    void abandonRunningRefresh();
    // A saved or deleted key may belong to another account: its items are not "new".
    void onKeyChanged();

    QPointer<StatusPageAPI> m_client;
    QPointer<APIKeyStore> m_keyStore;
    NotificationSink *m_notifications;
    DBusNotificationSink *m_dbusSink = nullptr;

    QList<StatusPage> m_statusPages;
    OverallStatus m_overallStatus = OverallStatus::unknown;
    QList<Incident> m_incidents;
    QList<Maintenance> m_maintenances;
    bool m_isLoading = false;
    std::optional<QDateTime> m_lastRefresh;
    std::optional<QString> m_refreshError;
    bool m_isReachable = true;
    bool m_hasCompletedInitialFetch = false;

    double m_refreshInterval = 60.0;
    double m_pollTimeScale = 1000.0;
    QTimer *m_pollTimer = nullptr;
    QSet<QString> m_lastKnownIncidentIds;
    QSet<QString> m_lastKnownMaintenanceIds;
    bool m_isFetching = false;
    // The next successful refresh only records the ids it sees (the key changed since the last).
    bool m_recordIdsOnly = false;
    // Bumped when the key changes or the data is cleared; a refresh publishes only while the
    // generation it started in is still current.
    quint64 m_generation = 0;
    // The requests of the running refresh, or of the last one.
    QPointer<RequestScope> m_refreshScope;
};
