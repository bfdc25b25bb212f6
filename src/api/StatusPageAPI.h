#pragma once

#include "APIKeyStore.h"
#include "Component.h"
#include "ComponentGroup.h"
#include "ComponentMonitor.h"
#include "Incident.h"
#include "IncidentState.h"
#include "JsonParser.h"
#include "Maintenance.h"
#include "Monitor.h"
#include "MonitorMetricsWindow.h"
#include "MonitorWithMetrics.h"
#include "OnCallStatus.h"
#include "PageStatusEntry.h"
#include "StatusPage.h"
#include "StatusPageAnalytics.h"
#include "Team.h"
#include "TeamMembership.h"
#include "RequestScope.h"

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <exception>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

// Metrics windows keyed by monitor id, exactly as the service sent the ids.
using MonitorMetricsMap = QHash<QString, MonitorMetricsWindow>;

// The one client of the service's web API. Lives on the main thread; every operation is a
// coroutine that reads the API key from the key store right before it sends, so a changed key
// takes effect with the next request. Errors are thrown: APIError for the client's own failures,
// NetworkError (NetworkError.h) for the network layer's, and the model's DecodingError for
// unreadable answers; errorDescription() (ErrorDescription.h) gives any of them as user text.
// The key goes only to the client's own origin, over HTTPS (plain HTTP only to this machine).
class StatusPageAPI : public QObject
{
    Q_OBJECT

public:
    class APIError;
    class ScopeGuard;

    // Limits of one request. The defaults are the app's; tests shorten them.
    struct Limits
    {
        std::chrono::milliseconds idleTimeout{30'000};
        std::chrono::milliseconds requestTimeout{60'000};
        qint64 maxBodyBytes = 32 * 1024 * 1024;
    };

    // `origin` is scheme, host and optional port; the two bases are derived from it.
    // `store` is not owned and must outlive the client.
    StatusPageAPI(QUrl origin, APIKeyStore *store, QObject *parent = nullptr);
    // Ends every request still in flight: each awaiting caller resumes, inside this destructor,
    // with a NetworkError ("The request was cancelled.").
    ~StatusPageAPI() override;

    // The app's client: created on first use on the compiled-in origin with the system keychain,
    // owned by the application object so it goes before QCoreApplication does. Main thread only;
    // null without an application object.
    static StatusPageAPI *shared();

    // The store the key is read from. The app's other users of the key (the settings sheet, the
    // application state) save and delete through this one, so the client sees every change.
    APIKeyStore *keyStore() const;

    void setLimits(Limits limits);
    Limits limits() const;

    QUrl baseURL() const;        // origin + "/user/api/v1"
    QUrl featureBaseURL() const; // origin + "/user/api"

    // Status pages, key validation, incidents.
    QCoro::Task<QList<StatusPage>> fetchStatusPages();
    QCoro::Task<void> validateAPIKey(QString key);
    QCoro::Task<QList<PageStatusEntry>> fetchStatusPagesStatus();
    QCoro::Task<QList<Incident>> fetchIncidents(std::optional<QString> statusPageId = std::nullopt);
    QCoro::Task<Incident> fetchIncident(QString id);
    QCoro::Task<Incident> createIncident(QString title, std::optional<QString> message,
                                         std::optional<QString> statusPageId,
                                         std::optional<QString> componentId,
                                         std::optional<QString> monitorId, bool notifySubscribers);
    QCoro::Task<Incident> appendIncidentUpdate(QString id, QString message);
    QCoro::Task<void> acknowledgeIncident(QString id);
    QCoro::Task<void> escalateIncident(QString id);
    QCoro::Task<QList<IncidentState>> fetchIncidentStates();
    QCoro::Task<Incident> resolveIncident(QString id);
    QCoro::Task<void> deleteIncident(QString id);

    // Maintenances and monitors.
    QCoro::Task<QList<Maintenance>> fetchMaintenances();
    QCoro::Task<Maintenance> createMaintenance(QString title, std::optional<QString> message,
                                               QDateTime startAt, QDateTime endAt,
                                               QString statusPageId,
                                               std::optional<QStringList> componentIds,
                                               std::optional<QStringList> monitorIds);
    QCoro::Task<Maintenance> updateMaintenance(QString id, std::optional<QString> title,
                                               std::optional<QString> message,
                                               std::optional<QDateTime> startAt,
                                               std::optional<QDateTime> endAt,
                                               std::optional<QStringList> componentIds,
                                               std::optional<QStringList> monitorIds);
    QCoro::Task<void> deleteMaintenance(QString id);
    QCoro::Task<QList<Monitor>> fetchMonitors();
    QCoro::Task<void> runMonitorCheck(QString id);
    QCoro::Task<void> pauseMonitor(QString id);
    QCoro::Task<void> resumeMonitor(QString id);
    QCoro::Task<MonitorMetricsMap> fetchMonitorMetrics(QStringList monitorIds, QString range);

    // Components and groups.
    QCoro::Task<QList<Component>> fetchComponents(
        std::optional<QString> statusPageId = std::nullopt);
    QCoro::Task<QList<ComponentGroup>> fetchComponentGroups(QString statusPageId);
    QCoro::Task<QList<ComponentMonitor>> fetchComponentMonitors(QStringList componentIds);
    QCoro::Task<Component> updateComponent(QString id, std::optional<QString> name,
                                           std::optional<QString> description,
                                           std::optional<QString> status,
                                           std::optional<QString> groupId);
    QCoro::Task<void> deleteComponent(QString id);

    // Operations no view calls yet.
    QCoro::Task<Maintenance> fetchMaintenance(QString id);
    QCoro::Task<OnCallStatus> fetchOnCallStatus();
    QCoro::Task<Incident> updateIncident(QString id, std::optional<QString> message,
                                         std::optional<QString> incidentStateId);
    QCoro::Task<QList<MonitorWithMetrics>> fetchMonitorsWithMetrics(QStringList componentIds);
    QCoro::Task<void> takeOnCallShift(QString scheduleId);
    QCoro::Task<QList<Team>> fetchTeams();
    QCoro::Task<QList<TeamMembership>> fetchTeamMemberships();
    QCoro::Task<StatusPageAnalytics> fetchStatusPageViews(QString statusPageId);
    QCoro::Task<StatusPage> updateStatusPage(QString id, std::optional<QString> title,
                                             std::optional<QString> description);
    QCoro::Task<Component> createComponent(QString name, std::optional<QString> description,
                                           std::optional<QString> groupId);
    QCoro::Task<ComponentGroup> createComponentGroup(QString statusPageId, QString name);
    QCoro::Task<ComponentGroup> updateComponentGroup(QString id, std::optional<QString> name);
    QCoro::Task<void> deleteComponentGroup(QString id);
    QCoro::Task<qint64> fetchSubscriberCount(QString statusPageId);

    // A keyed GET whose body comes back as received. `path` is relative to the chosen base;
    // with a "?" it is joined as text (already encoded), otherwise it is split into segments at
    // "/" and each segment is percent-encoded.
    QCoro::Task<QByteArray> requestData(QString path, bool useFeatureBase);

private:
    // Where a request goes: each segment becomes one percent-encoded path segment; the query
    // is already encoded.
    struct Endpoint
    {
        Endpoint(bool featureBase, QStringList segments,
                 std::optional<QByteArray> query = std::nullopt)
            : featureBase(featureBase), segments(std::move(segments)), query(std::move(query))
        {
        }

        Endpoint withQuery(QByteArray encodedQuery) &&
        {
            query = std::move(encodedQuery);
            return std::move(*this);
        }

        bool featureBase;
        QStringList segments;
        std::optional<QByteArray> query;
    };

    // On the versioned ("/user/api/v1") or the unversioned ("/user/api") base.
    template<typename... Segment>
    static Endpoint versioned(const Segment &...segment);
    template<typename... Segment>
    static Endpoint unversioned(const Segment &...segment);

    QCoro::Task<QByteArray> send(QByteArray method, QUrl url, std::optional<QByteArray> body);
    QCoro::Task<QByteArray> exchange(QNetworkRequest request, QByteArray method,
                                     std::optional<QByteArray> body,
                                     QPointer<RequestScope> scope = {});
    template<typename T>
    QCoro::Task<T> request(QByteArray method, Endpoint endpoint,
                           std::optional<QByteArray> body = std::nullopt);
    QCoro::Task<QByteArray> rawGet(Endpoint endpoint);

    QUrl urlFor(const Endpoint &endpoint) const;
    QNetworkRequest keyedRequest(const QUrl &url, const QString &key) const;
    void dropKeyBoundState();

    QUrl m_origin;
    QPointer<RequestScope> m_scope;
    QUrl m_baseURL;
    QUrl m_featureBaseURL;
    QPointer<APIKeyStore> m_store;
    QNetworkAccessManager *m_network;
    Limits m_limits;
    std::optional<QList<IncidentState>> m_cachedIncidentStates;
    quint64 m_keyGeneration = 0;
    // Reads every answer; it keeps its buffers from one answer to the next. Answers are decoded
    // whole between two suspensions, so one parser serves overlapping requests.
    JsonParser m_parser;
    // Set by the destructor: requests still in flight end with an error, and none is sent.
    bool m_closing = false;
};

// Puts the requests of the operations called while it lives into `scope`, so that aborting the
// scope ends them. It covers each operation's first request, which is its only one for every read;
// an operation that sends a second request after waiting (resolving an incident) sends that one
// outside the scope. Guards nest; the innermost one wins.
class StatusPageAPI::ScopeGuard
{
public:
    ScopeGuard(StatusPageAPI *api, RequestScope *scope);
    ~ScopeGuard();
    ScopeGuard(const ScopeGuard &) = delete;
    ScopeGuard &operator=(const ScopeGuard &) = delete;

private:
    QPointer<StatusPageAPI> m_api;
    QPointer<RequestScope> m_previous;
};

// The client's own failures. The description texts are what the user sees.
class StatusPageAPI::APIError : public std::exception
{
public:
    enum class Kind {
        HttpStatus,
        Decoding,
        Custom,
        MissingAPIKey,
        InvalidURL,
        InvalidResponse,
        // The stored or typed key holds control characters and cannot go into a header.
        UnsafeAPIKey,
    };

    static APIError httpStatus(int statusCode);
    static APIError decoding(QString underlyingDescription);
    static APIError custom(QString message);
    static APIError missingAPIKey();
    static APIError invalidURL();
    static APIError invalidResponse();
    static APIError unsafeAPIKey();

    Kind kind() const { return m_kind; }
    // The HTTP status of HttpStatus, otherwise 0.
    int statusCode() const { return m_statusCode; }
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    APIError(Kind kind, int statusCode, QString description);

    Kind m_kind;
    int m_statusCode;
    QString m_description;
    QByteArray m_what;
};
