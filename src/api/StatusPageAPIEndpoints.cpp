// The forty endpoint operations: each builds its path, method, base and body, then hands the
// exchange to the request core.
#include "StatusPageAPI.h"

#include "AppendIncidentUpdateRequest.h"
#include "ComponentGroupsResponse.h"
#include "ComponentMonitorsResponse.h"
#include "ComponentsResponse.h"
#include "CreateComponentRequest.h"
#include "CreateIncidentRequest.h"
#include "CreateMaintenanceRequest.h"
#include "EmptyResponse.h"
#include "IncidentStatesEnvelope.h"
#include "MonitorMetricsResponse.h"
#include "ResponseDecoder.h"
#include "StatusPagesStatusEnvelope.h"
#include "SubscriberCount.h"
#include "URLEncoding.h"
#include "UpdateComponentRequest.h"
#include "UpdateGroupRequest.h"
#include "UpdateMaintenanceRequest.h"
#include "UpdateStatusPageRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Method names passed to request() and send() as the HTTP verb; every operation below picks one of
// these five.
const QByteArray GET = QByteArrayLiteral("GET");
const QByteArray POST = QByteArrayLiteral("POST");
const QByteArray PATCH = QByteArrayLiteral("PATCH");
const QByteArray PUT = QByteArrayLiteral("PUT");
const QByteArray DELETE = QByteArrayLiteral("DELETE");

// Compact JSON, with no indentation or newlines: the form every body below is sent in, whether it
// comes from a request type's toJson() or is built inline.
QByteArray jsonBody(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Only the value is percent-encoded and the name goes out as written, so callers pass fixed names.
// For example, "status_page_id" and "a b" give status_page_id=a%20b.
QByteArray queryParameter(const char *name, const QString &value)
{
    return QByteArray(name) + '=' + URLEncoding::queryValue(value);
}

// Each value is encoded on its own and the results are joined with raw commas. With the name ids,
// {"a","b c"} gives ids=a,b%20c, and an empty list gives just ids=.
QByteArray queryParameter(const char *name, const QStringList &values)
{
    return QByteArray(name) + '=' + URLEncoding::queryList(values);
}

// An absent or empty id list travels as no member at all.
std::optional<QString> joinedIds(const std::optional<QStringList> &ids)
{
    if (!ids || ids->isEmpty())
        return std::nullopt;
    // Ids are joined as they are, with no encoding: {"c1","c2"} becomes "c1,c2", and a single id
    // stays as it is.
    return ids->join(QLatin1Char(','));
}

} // namespace

// Each segment is turned into a QString, so literals and QString ids can be mixed in one call.
// versioned and unversioned differ only in the flag they give first to Endpoint.
template<typename... Segment>
StatusPageAPI::Endpoint StatusPageAPI::versioned(const Segment &...segment)
{
    return Endpoint(false, QStringList{QString(segment)...});
}

template<typename... Segment>
StatusPageAPI::Endpoint StatusPageAPI::unversioned(const Segment &...segment)
{
    return Endpoint(true, QStringList{QString(segment)...});
}

// The shared path of every decoded call: the endpoint becomes a URL, send() does the exchange, and
// the bytes are decoded into T with m_parser. An exception from sending or decoding reaches the
// caller's co_await, because nothing is caught here.
template<typename T>
QCoro::Task<T> StatusPageAPI::request(QByteArray method, Endpoint endpoint,
                                      std::optional<QByteArray> body)
{
    const QUrl url = urlFor(endpoint);
    const QByteArray received = co_await send(std::move(method), url, std::move(body));
    co_return ResponseDecoder::decode<T>(m_parser, received);
}

// Works like request() for a GET but returns the answer's bytes undecoded, for callers that decode
// the answer in their own way.
QCoro::Task<QByteArray> StatusPageAPI::rawGet(Endpoint endpoint)
{
    const QUrl url = urlFor(endpoint);
    co_return co_await send(GET, url, std::nullopt);
}

// --- Status pages and incidents --------------------------------------------------------------

QCoro::Task<QList<StatusPage>> StatusPageAPI::fetchStatusPages()
{
    co_return co_await request<QList<StatusPage>>(GET, versioned("status-pages"));
}

QCoro::Task<QList<PageStatusEntry>> StatusPageAPI::fetchStatusPagesStatus()
{
    // The answer is an envelope, and only its statusPages list is handed back.
    const auto envelope = co_await request<StatusPagesStatusEnvelope>(
        GET, unversioned("status-pages", "status"));
    co_return envelope.statusPages;
}

QCoro::Task<QList<Incident>> StatusPageAPI::fetchIncidents(std::optional<QString> statusPageId)
{
    Endpoint endpoint = versioned("incidents");
    // Both an absent id and an empty id leave the list unfiltered. Otherwise the query is
    // status_page_id=<encoded id>.
    if (statusPageId && !statusPageId->isEmpty())
        endpoint.query = queryParameter("status_page_id", *statusPageId);
    co_return co_await request<QList<Incident>>(GET, endpoint);
}

QCoro::Task<Incident> StatusPageAPI::fetchIncident(QString id)
{
    co_return co_await request<Incident>(GET, versioned("incidents", id));
}

QCoro::Task<Incident> StatusPageAPI::createIncident(QString title, std::optional<QString> message,
                                                    std::optional<QString> statusPageId,
                                                    std::optional<QString> componentId,
                                                    std::optional<QString> monitorId,
                                                    bool notifySubscribers)
{
    // Values are matched to CreateIncidentRequest's members by position, not by name, so this
    // order must follow the member order.
    const CreateIncidentRequest body{title, message, statusPageId, componentId, monitorId,
                                     notifySubscribers};
    co_return co_await request<Incident>(POST, versioned("incidents"), jsonBody(body.toJson()));
}

QCoro::Task<Incident> StatusPageAPI::appendIncidentUpdate(QString id, QString message)
{
    // The same body type serves resolveIncident and updateIncident. Here only the message is
    // filled and the state id is left empty.
    const AppendIncidentUpdateRequest body{message, std::nullopt, true};
    co_return co_await request<Incident>(PATCH, versioned("incidents", id),
                                         jsonBody(body.toJson()));
}

QCoro::Task<void> StatusPageAPI::acknowledgeIncident(QString id)
{
    // The answer is decoded as EmptyResponse and dropped. An error status or a failed exchange
    // still throws to the caller.
    co_await request<EmptyResponse>(POST, unversioned("incidents", id, "acknowledge"));
}

QCoro::Task<void> StatusPageAPI::escalateIncident(QString id)
{
    co_await request<EmptyResponse>(POST, unversioned("incidents", id, "escalate"));
}

// Serves the cached list when one is held. Otherwise it reads the list and caches it only if
// m_keyGeneration stayed the same during the read.
QCoro::Task<QList<IncidentState>> StatusPageAPI::fetchIncidentStates()
{
    // A list read while the key changed belongs to the old key: read again rather than keep it.
    for (int attempt = 0;; ++attempt) {
        // A copy: QCoro moves from a non-const lvalue that is co_returned.
        if (m_cachedIncidentStates)
            co_return QList<IncidentState>(*m_cachedIncidentStates);
        // The generation is read before the request and compared after it: a different value means
        // the key changed while this read was out.
        const quint64 generation = m_keyGeneration;
        const auto envelope = co_await request<IncidentStatesEnvelope>(
            GET, unversioned("incident-states"));
        // The cache is filled only here, so a list read under an older key is never kept.
        if (generation == m_keyGeneration) {
            m_cachedIncidentStates = envelope.incidentStates;
            co_return envelope.incidentStates;
        }
        // At most three reads happen. Attempts 0 and 1 retry when the generation changed, and
        // attempt 2 returns its list uncached. Each retry checks the cache first, since another
        // call may have filled it in the meantime.
        if (attempt == 2)
            co_return envelope.incidentStates;
    }
}

QCoro::Task<Incident> StatusPageAPI::resolveIncident(QString id)
{
    // This goes through the cache above, so once the states are held only the PATCH is sent.
    const QList<IncidentState> states = co_await fetchIncidentStates();
    // The first state whose stage equals Resolved, ignoring case, is used. With states {3,
    // Investigating} and {7, resolved}, the body carries state id "7" and no message.
    const auto resolved = std::find_if(states.cbegin(), states.cend(), [](const IncidentState &s) {
        return s.stage.compare(QLatin1String("Resolved"), Qt::CaseInsensitive) == 0;
    });
    if (resolved == states.cend())
        throw APIError::custom(
            QStringLiteral("This account has no \"Resolved\" incident state configured."));
    const AppendIncidentUpdateRequest body{std::nullopt, QString::number(resolved->id), true};
    co_return co_await request<Incident>(PATCH, versioned("incidents", id),
                                         jsonBody(body.toJson()));
}

QCoro::Task<void> StatusPageAPI::deleteIncident(QString id)
{
    co_await request<EmptyResponse>(DELETE, versioned("incidents", id));
}

// --- Maintenances and monitors ---------------------------------------------------------------

QCoro::Task<QList<Maintenance>> StatusPageAPI::fetchMaintenances()
{
    co_return co_await request<QList<Maintenance>>(GET, versioned("maintenances"));
}

QCoro::Task<Maintenance> StatusPageAPI::createMaintenance(QString title,
                                                          std::optional<QString> message,
                                                          QDateTime startAt, QDateTime endAt,
                                                          QString statusPageId,
                                                          std::optional<QStringList> componentIds,
                                                          std::optional<QStringList> monitorIds)
{
    // Here statusPageId comes before the dates, unlike in the parameter list, because values are
    // matched to members by position. Absent and empty id lists both become unset members.
    const CreateMaintenanceRequest body{title, message, statusPageId, startAt, endAt,
                                        joinedIds(componentIds), joinedIds(monitorIds)};
    co_return co_await request<Maintenance>(POST, versioned("maintenances"),
                                            jsonBody(body.toJson()));
}

QCoro::Task<Maintenance> StatusPageAPI::updateMaintenance(QString id, std::optional<QString> title,
                                                          std::optional<QString> message,
                                                          std::optional<QDateTime> startAt,
                                                          std::optional<QDateTime> endAt,
                                                          std::optional<QStringList> componentIds,
                                                          std::optional<QStringList> monitorIds)
{
    // An empty id list sends exactly what no list sends, since joinedIds turns both into an unset
    // member.
    const UpdateMaintenanceRequest body{title, message, startAt, endAt, joinedIds(componentIds),
                                        joinedIds(monitorIds)};
    co_return co_await request<Maintenance>(PATCH, versioned("maintenances", id),
                                            jsonBody(body.toJson()));
}

QCoro::Task<void> StatusPageAPI::deleteMaintenance(QString id)
{
    co_await request<EmptyResponse>(DELETE, versioned("maintenances", id));
}

QCoro::Task<QList<Monitor>> StatusPageAPI::fetchMonitors()
{
    co_return co_await request<QList<Monitor>>(GET, versioned("monitors"));
}

QCoro::Task<void> StatusPageAPI::runMonitorCheck(QString id)
{
    // Monitor actions are POSTs with no body to the segments monitors, <id> and the action: run
    // here, and pause and resume below.
    co_await request<EmptyResponse>(POST, unversioned("monitors", id, "run"));
}

QCoro::Task<void> StatusPageAPI::pauseMonitor(QString id)
{
    co_await request<EmptyResponse>(POST, unversioned("monitors", id, "pause"));
}

QCoro::Task<void> StatusPageAPI::resumeMonitor(QString id)
{
    co_await request<EmptyResponse>(POST, unversioned("monitors", id, "resume"));
}

QCoro::Task<MonitorMetricsMap> StatusPageAPI::fetchMonitorMetrics(QStringList monitorIds,
                                                                  QString range)
{
    // The ids and the range are encoded separately and joined with a raw &. For example,
    // {"m1","m2"} and "x" give ids=m1,m2&range=x.
    const QByteArray query = queryParameter("ids", monitorIds) + '&'
        + queryParameter("range", range);
    const auto answer = co_await request<MonitorMetricsResponse>(
        GET, unversioned("monitors", "metrics").withQuery(query));
    co_return answer.metrics;
}

// --- Components and groups -------------------------------------------------------------------

QCoro::Task<QList<Component>> StatusPageAPI::fetchComponents(std::optional<QString> statusPageId)
{
    Endpoint endpoint = unversioned("components");
    // Unlike fetchIncidents, only an absent id drops the filter here. An empty id is sent as
    // status_page_id= with no value.
    if (statusPageId)
        endpoint.query = queryParameter("status_page_id", *statusPageId);
    const QByteArray body = co_await rawGet(endpoint);
    // decodeListInThreeShapes is given the member that holds the list when the answer is a
    // ComponentsResponse wrapper.
    co_return ResponseDecoder::decodeListInThreeShapes<Component>(m_parser, body,
                                                                  &ComponentsResponse::components);
}

QCoro::Task<QList<ComponentGroup>> StatusPageAPI::fetchComponentGroups(QString statusPageId)
{
    const QByteArray body = co_await rawGet(
        unversioned("component-groups").withQuery(queryParameter("status_page_id", statusPageId)));
    co_return ResponseDecoder::decodeListInThreeShapes<ComponentGroup>(
        m_parser, body, &ComponentGroupsResponse::componentGroups);
}

QCoro::Task<QList<ComponentMonitor>> StatusPageAPI::fetchComponentMonitors(QStringList componentIds)
{
    // An empty list sends no request, because it would otherwise go out as component_ids= with
    // nothing after it.
    if (componentIds.isEmpty())
        co_return QList<ComponentMonitor>{};
    const QByteArray body = co_await rawGet(
        unversioned("monitors").withQuery(queryParameter("component_ids", componentIds)));
    // The answer is parsed with m_parser and decoded as ComponentMonitorsResponse, and only its
    // monitors list is returned.
    co_return decodeJson<ComponentMonitorsResponse>(ResponseDecoder::parse(m_parser, body)).monitors;
}

QCoro::Task<Component> StatusPageAPI::updateComponent(QString id, std::optional<QString> name,
                                                      std::optional<QString> description,
                                                      std::optional<QString> status,
                                                      std::optional<QString> groupId)
{
    const UpdateComponentRequest body{name, description, status, groupId};
    // Components and groups are changed with PUT on unversioned paths, while incidents,
    // maintenances and status pages use PATCH on versioned ones.
    co_return co_await request<Component>(PUT, unversioned("components", id),
                                          jsonBody(body.toJson()));
}

QCoro::Task<void> StatusPageAPI::deleteComponent(QString id)
{
    co_await request<EmptyResponse>(DELETE, unversioned("components", id));
}

// --- Operations no view calls yet ------------------------------------------------------------

QCoro::Task<Maintenance> StatusPageAPI::fetchMaintenance(QString id)
{
    co_return co_await request<Maintenance>(GET, versioned("maintenances", id));
}

QCoro::Task<OnCallStatus> StatusPageAPI::fetchOnCallStatus()
{
    co_return co_await request<OnCallStatus>(GET, versioned("on-call", "my-status"));
}

// Both the message and the state id are optional, and the state id is passed on as the given
// string. resolveIncident sends the same body with a looked-up id and no message.
QCoro::Task<Incident> StatusPageAPI::updateIncident(QString id, std::optional<QString> message,
                                                    std::optional<QString> incidentStateId)
{
    const AppendIncidentUpdateRequest body{message, incidentStateId, true};
    co_return co_await request<Incident>(PATCH, versioned("incidents", id),
                                         jsonBody(body.toJson()));
}

QCoro::Task<QList<MonitorWithMetrics>> StatusPageAPI::fetchMonitorsWithMetrics(
    QStringList componentIds)
{
    // This uses the same path and query as fetchComponentMonitors, but the answer is decoded
    // straight into a list, and an empty id list is not caught first.
    co_return co_await request<QList<MonitorWithMetrics>>(
        GET, unversioned("monitors").withQuery(queryParameter("component_ids", componentIds)));
}

QCoro::Task<void> StatusPageAPI::takeOnCallShift(QString scheduleId)
{
    co_await request<EmptyResponse>(POST,
                                    unversioned("on-call", "schedules", scheduleId, "take"));
}

QCoro::Task<QList<Team>> StatusPageAPI::fetchTeams()
{
    co_return co_await request<QList<Team>>(GET, versioned("teams"));
}

QCoro::Task<QList<TeamMembership>> StatusPageAPI::fetchTeamMemberships()
{
    co_return co_await request<QList<TeamMembership>>(GET, versioned("teams", "memberships"));
}

QCoro::Task<StatusPageAnalytics> StatusPageAPI::fetchStatusPageViews(QString statusPageId)
{
    co_return co_await request<StatusPageAnalytics>(
        GET, unversioned("analytics", "status-pages", statusPageId, "views"));
}

QCoro::Task<StatusPage> StatusPageAPI::updateStatusPage(QString id, std::optional<QString> title,
                                                        std::optional<QString> description)
{
    const UpdateStatusPageRequest body{title, description};
    co_return co_await request<StatusPage>(PATCH, versioned("status-pages", id),
                                           jsonBody(body.toJson()));
}

QCoro::Task<Component> StatusPageAPI::createComponent(QString name,
                                                      std::optional<QString> description,
                                                      std::optional<QString> groupId)
{
    const CreateComponentRequest body{name, description, groupId};
    co_return co_await request<Component>(POST, unversioned("components"),
                                          jsonBody(body.toJson()));
}

QCoro::Task<ComponentGroup> StatusPageAPI::createComponentGroup(QString statusPageId, QString name)
{
    // The body is built inline rather than from a request type, so both members are always
    // present.
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("status_page_id"), statusPageId}};
    co_return co_await request<ComponentGroup>(POST, unversioned("component-groups"),
                                               jsonBody(body));
}

QCoro::Task<ComponentGroup> StatusPageAPI::updateComponentGroup(QString id,
                                                                std::optional<QString> name)
{
    const UpdateGroupRequest body{name};
    co_return co_await request<ComponentGroup>(PUT, unversioned("component-groups", id),
                                               jsonBody(body.toJson()));
}

QCoro::Task<void> StatusPageAPI::deleteComponentGroup(QString id)
{
    co_await request<EmptyResponse>(DELETE, unversioned("component-groups", id));
}

QCoro::Task<qint64> StatusPageAPI::fetchSubscriberCount(QString statusPageId)
{
    // Only the count member of the answer is returned.
    const auto answer = co_await request<SubscriberCount>(
        GET, versioned("status-pages", statusPageId, "subscribers", "count"));
    co_return answer.count;
}
