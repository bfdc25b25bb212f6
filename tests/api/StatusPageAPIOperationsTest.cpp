// One table drives every operation of the client against the fake service: what goes out
// (method, base, path and query, headers, body) and what comes back from a typical answer.
#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "StatusPageAPI.h"
#include "TaskRunner.h"

#include <QJsonDocument>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using Reply = FakeService::Reply;

// The space inside the key lets the header checks show that it goes out unchanged; every row
// expects this key unless it names another.
const QString storedKey = QStringLiteral("sk-live 42");
// Both ends are UTC, so the expected maintenance bodies spell them with a trailing Z.
const QDateTime startAt(QDate(2025, 3, 1), QTime(14, 30), Qt::UTC);
const QDateTime endAt(QDate(2025, 3, 1), QTime(16, 0), Qt::UTC);

const char *const page = R"({"id": "p1", "name": "Web", "status": "operational"})";
// created_at belongs in the incident fixture because an incident answer without it fails to
// decode, with KeyNotFound at created_at.
const char *const incident = R"({"id": "i1", "title": "Down", "created_at": "2025-03-01T14:30:00Z"})";
const char *const maintenance = R"({"id": "m1", "title": "Upgrade"})";
// The id is a JSON number, yet the fetchMonitors row expects the summary [7].
const char *const monitor = R"({"id": 7, "name": "API"})";
const char *const component = R"({"id": "c1", "name": "DB"})";
const char *const group = R"({"id": "g1", "name": "Core"})";

// Puts a payload into the envelope, so x becomes {"data": x}. Rows that serve a bare record
// instead show that both forms are read.
QByteArray wrapped(const char *payload)
{
    return QByteArray(R"({"data": )") + payload + '}';
}

// Wraps one element as the only entry of an enveloped list: {"data": [e]}.
QByteArray wrappedList(const char *element)
{
    return QByteArray(R"({"data": [)") + element + "]}";
}

// What a result looks like in the table: the ids it holds, in order.
QString summary(const StatusPage &v) { return v.id; }
QString summary(const Incident &v) { return v.id; }
QString summary(const Maintenance &v) { return v.id; }
QString summary(const Monitor &v) { return v.id; }
QString summary(const Component &v) { return v.id; }
QString summary(const ComponentGroup &v) { return v.id; }
QString summary(const ComponentMonitor &v) { return v.id; }
QString summary(const MonitorWithMetrics &v) { return v.id; }
QString summary(const Team &v) { return v.id; }
// Memberships carry no id, so the pair t1/u1 stands for one membership.
QString summary(const TeamMembership &v) { return v.teamId + QLatin1Char('/') + v.userId; }
// Pairing the id with the status code, as in p1=degraded, proves the nested status object was
// read.
QString summary(const PageStatusEntry &v) { return v.id + QLatin1Char('=') + v.status.code; }
// The numeric id and the stage, as in 4=Resolved.
QString summary(const IncidentState &v) { return QString::number(v.id) + QLatin1Char('=') + v.stage; }
QString summary(const OnCallStatus &v) { return v.userId; }
// The period and the view count, as in 7d=42.
QString summary(const StatusPageAnalytics &v) { return v.period + QLatin1Char('=') + QString::number(v.viewCount); }
// Plain counts, such as the subscriber count, print as the number itself.
QString summary(qint64 v) { return QString::number(v); }

// Only the keys are shown, sorted so the text does not depend on the map's own order; metrics for
// m_2 and m1 read m1,m_2.
QString summary(const MonitorMetricsMap &v)
{
    QStringList keys = v.keys();
    keys.sort();
    return keys.join(QLatin1Char(','));
}

// A list becomes its element summaries in brackets, so an empty answer or a null data answer reads
// [].
template<typename T>
QString summary(const QList<T> &list)
{
    QStringList parts;
    for (const T &element : list)
        parts.append(summary(element));
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Drives the task with runTask and turns its result into the text a row expects. Void operations
// yield done, which leaves their rows to check only the request.
template<typename T>
QString run(QCoro::Task<T> task)
{
    // if constexpr keeps void tasks away from summary(), since they have no result to summarise.
    if constexpr (std::is_void_v<T>) {
        runTask(std::move(task));
        return QStringLiteral("done");
    } else {
        return summary(runTask(std::move(task)));
    }
}

// One operation in the table: how to call it, the request it must send and the answer it is
// served.
struct Row
{
    // Names the data row and, through its first word, the operation that everyOperationIsCovered
    // counts.
    const char *behaviour;
    // Calls the operation on the client under test and returns run()'s summary.
    std::function<QString(StatusPageAPI &)> call;
    // The method the request must use; it also selects the fake's handler.
    QByteArray method;
    QByteArray target; // as the fake received it
    QByteArray answer; // served with 200, or 204 when empty
    const char *body;  // expected JSON body, or nullptr for none
    // The summary run() must return, or done for operations that have no result.
    QString result;
    // Expected in both auth headers. Only the validateAPIKey row replaces it, with the typed key.
    QString key = storedKey;
};

// Cuts the query off, so a handler is registered by path alone while the full target, query
// included, is compared after the call. For example, /user/api/monitors?component_ids=c1,c2 gives
// /user/api/monitors.
QByteArray pathOf(const QByteArray &target)
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

// Built afresh on each call. operation_data and operation both rely on the rows coming back in the
// same order every time.
std::vector<Row> rows()
{
    using API = StatusPageAPI;
    // Passed for optional arguments that are left out; the expected bodies show such fields are
    // absent rather than sent as null.
    const std::nullopt_t none = std::nullopt;
    return {
        // Status pages and key validation.
        {"fetchStatusPages reads the versioned list", [](API &a) { return run(a.fetchStatusPages()); },
         "GET", "/user/api/v1/status-pages", wrappedList(page), nullptr, "[p1]"},
        {"validateAPIKey sends the typed key, not the stored one",
         [](API &a) { return run(a.validateAPIKey(QStringLiteral("typed key"))); },
         "GET", "/user/api/v1/status-pages", "", nullptr, "done", QStringLiteral("typed key")},
        {"fetchStatusPagesStatus reads the unversioned summary",
         [](API &a) { return run(a.fetchStatusPagesStatus()); }, "GET",
         "/user/api/status-pages/status",
         R"({"status_pages": [{"id": "p1", "name": "Web", "status": {"code": "degraded", "label": "Degraded"}}]})",
         nullptr, "[p1=degraded]"},

        // Incidents.
        {"fetchIncidents without a page reads every incident",
         [none](API &a) { return run(a.fetchIncidents(none)); }, "GET", "/user/api/v1/incidents",
         wrappedList(incident), nullptr, "[i1]"},
        {"fetchIncidents with an empty page id reads every incident",
         [](API &a) { return run(a.fetchIncidents(QString(""))); }, "GET",
         "/user/api/v1/incidents", wrappedList(incident), nullptr, "[i1]"},
        {"fetchIncidents encodes the page id as a query value",
         [](API &a) { return run(a.fetchIncidents(QStringLiteral("p 1/ü"))); }, "GET",
         "/user/api/v1/incidents?status_page_id=p%201/%C3%BC", "[]", nullptr, "[]"},
        // "?" may stand in a query too, but the fake's server refuses it there.
        {"fetchIncidents leaves the characters a query value may hold as they are",
         [](API &a) { return run(a.fetchIncidents(QStringLiteral("a!$'()*,/:;@~-._b"))); }, "GET",
         "/user/api/v1/incidents?status_page_id=a!$'()*,/:;@~-._b", "[]", nullptr, "[]"},
        {"fetchIncident reads one incident", [](API &a) { return run(a.fetchIncident("i1")); },
         "GET", "/user/api/v1/incidents/i1", wrapped(incident), nullptr, "i1"},
        {"createIncident posts only the given fields",
         [none](API &a) { return run(a.createIncident("Down", none, QStringLiteral("p1"), none, none, true)); },
         "POST", "/user/api/v1/incidents", wrapped(incident),
         R"({"title": "Down", "status_page_id": "p1", "notify_subscribers": true})", "i1"},
        {"appendIncidentUpdate patches with the message",
         [](API &a) { return run(a.appendIncidentUpdate("i1", "Still on it")); }, "PATCH",
         "/user/api/v1/incidents/i1", incident,
         R"({"message": "Still on it", "append_update": true})", "i1"},
        {"updateIncident patches message and state",
         [](API &a) { return run(a.updateIncident("i1", QStringLiteral("Fixing"), QStringLiteral("3"))); },
         "PATCH", "/user/api/v1/incidents/i1", wrapped(incident),
         R"({"message": "Fixing", "incident_state_id": "3", "append_update": true})", "i1"},
        {"acknowledgeIncident posts on the unversioned base without a body",
         [](API &a) { return run(a.acknowledgeIncident("i1")); }, "POST",
         "/user/api/incidents/i1/acknowledge", "{}", nullptr, "done"},
        {"escalateIncident posts on the unversioned base without a body",
         [](API &a) { return run(a.escalateIncident("i1")); }, "POST",
         "/user/api/incidents/i1/escalate", "", nullptr, "done"},
        {"fetchIncidentStates reads the unversioned states",
         [](API &a) { return run(a.fetchIncidentStates()); }, "GET", "/user/api/incident-states",
         R"({"data": {"incident_states": [{"id": 4, "stage": "Resolved", "sort_order": 4}]}})",
         nullptr, "[4=Resolved]"},
        {"resolveIncident patches with the Resolved state's id as text",
         [](API &a) { return run(a.resolveIncident("i1")); }, "PATCH", "/user/api/v1/incidents/i1",
         wrapped(incident), R"({"incident_state_id": "4", "append_update": true})", "i1"},
        {"deleteIncident deletes on the versioned base",
         [](API &a) { return run(a.deleteIncident("i1")); }, "DELETE",
         "/user/api/v1/incidents/i1", "", nullptr, "done"},

        // Maintenances and monitors.
        {"fetchMaintenances reads the versioned list",
         [](API &a) { return run(a.fetchMaintenances()); }, "GET", "/user/api/v1/maintenances",
         wrappedList(maintenance), nullptr, "[m1]"},
        {"fetchMaintenance reads one window", [](API &a) { return run(a.fetchMaintenance("m1")); },
         "GET", "/user/api/v1/maintenances/m1", maintenance, nullptr, "m1"},
        {"createMaintenance joins the component ids",
         [none](API &a) {
             // The two component ids go out as one comma-joined string, and both times go out as
             // UTC text ending in Z.
             return run(a.createMaintenance("Upgrade", QStringLiteral("Short"), startAt, endAt, "p1",
                                            QStringList{"c1", "c2"}, none));
         },
         "POST", "/user/api/v1/maintenances", wrapped(maintenance),
         R"({"title": "Upgrade", "message": "Short", "status_page_id": "p1",
             "start_at": "2025-03-01T14:30:00Z", "end_at": "2025-03-01T16:00:00Z",
             "affected_components": "c1,c2"})",
         "m1"},
        {"updateMaintenance sends only the end and drops an empty id list",
         [none](API &a) {
             // An empty id list is dropped just like none, so the body holds only end_at.
             return run(a.updateMaintenance("m1", none, none, none, endAt, QStringList{}, none));
         },
         "PATCH", "/user/api/v1/maintenances/m1", wrapped(maintenance),
         R"({"end_at": "2025-03-01T16:00:00Z"})", "m1"},
        {"deleteMaintenance deletes on the versioned base",
         [](API &a) { return run(a.deleteMaintenance("m1")); }, "DELETE",
         "/user/api/v1/maintenances/m1", "", nullptr, "done"},
        {"fetchMonitors reads the versioned list", [](API &a) { return run(a.fetchMonitors()); },
         "GET", "/user/api/v1/monitors", wrappedList(monitor), nullptr, "[7]"},
        {"runMonitorCheck posts run", [](API &a) { return run(a.runMonitorCheck("7")); }, "POST",
         "/user/api/monitors/7/run", "", nullptr, "done"},
        {"pauseMonitor posts pause", [](API &a) { return run(a.pauseMonitor("7")); }, "POST",
         "/user/api/monitors/7/pause", "{}", nullptr, "done"},
        {"resumeMonitor posts resume", [](API &a) { return run(a.resumeMonitor("7")); }, "POST",
         "/user/api/monitors/7/resume", "[]", nullptr, "done"},
        {"fetchMonitorMetrics keeps commas and encodes the range",
         [](API &a) { return run(a.fetchMonitorMetrics({"m1", "m_2"}, "24h")); }, "GET",
         "/user/api/monitors/metrics?ids=m1,m_2&range=24h",
         R"({"data": {"metrics": {"m1": {}, "m_2": {"avg_ms": 12}}}})", nullptr, "m1,m_2"},
        {"fetchMonitorMetrics sends an empty id list too",
         [](API &a) { return run(a.fetchMonitorMetrics({}, "24h")); }, "GET",
         "/user/api/monitors/metrics?ids=&range=24h", R"({"metrics": {}})", nullptr, ""},
        {"fetchMonitorsWithMetrics reads through the core",
         [](API &a) { return run(a.fetchMonitorsWithMetrics({"c1", "c2"})); }, "GET",
         "/user/api/monitors?component_ids=c1,c2",
         R"({"data": [{"id": "w1", "name": "API", "metrics": {}}]})", nullptr, "[w1]"},

        {"fetchMonitorsWithMetrics sends an empty id list too",
         [](API &a) { return run(a.fetchMonitorsWithMetrics({})); }, "GET",
         "/user/api/monitors?component_ids=", R"({"data": null})", nullptr, "[]"},
        {"pauseMonitor keeps the characters a path segment may hold",
         [](API &a) { return run(a.pauseMonitor("m!$&'()*+,=:@~-._;")); }, "POST",
         "/user/api/monitors/m!$&'()*+,=:@~-._%3B/pause", "", nullptr, "done"},

        // Components and groups.
        {"fetchComponents without a page reads every component",
         [none](API &a) { return run(a.fetchComponents(none)); }, "GET", "/user/api/components",
         wrappedList(component), nullptr, "[c1]"},
        {"fetchComponents with an empty page id still sends the query",
         [](API &a) { return run(a.fetchComponents(QString(""))); }, "GET",
         "/user/api/components?status_page_id=", R"({"components": []})", nullptr, "[]"},
        {"fetchComponents reads a page's components",
         [](API &a) { return run(a.fetchComponents(QStringLiteral("p1"))); }, "GET",
         "/user/api/components?status_page_id=p1", QByteArray("[") + component + "]", nullptr,
         "[c1]"},
        {"fetchComponentGroups reads a page's groups",
         [](API &a) { return run(a.fetchComponentGroups("p1")); }, "GET",
         "/user/api/component-groups?status_page_id=p1",
         QByteArray(R"({"component_groups": [)") + group + "]}", nullptr, "[g1]"},
        {"fetchComponentMonitors joins the component ids",
         [](API &a) { return run(a.fetchComponentMonitors({"c1", "c2"})); }, "GET",
         "/user/api/monitors?component_ids=c1,c2",
         R"({"monitors": [{"id": 3, "name": "Ping", "component_id": "c1"}]})", nullptr, "[3]"},
        {"createComponent posts the given fields",
         [none](API &a) { return run(a.createComponent("DB", none, QStringLiteral("g1"))); },
         "POST", "/user/api/components", wrapped(component),
         R"({"name": "DB", "group_id": "g1"})", "c1"},
        {"updateComponent puts only the name",
         [none](API &a) { return run(a.updateComponent("c1", QStringLiteral("DB"), none, none, none)); },
         "PUT", "/user/api/components/c1", component, R"({"name": "DB"})", "c1"},
        {"deleteComponent deletes on the unversioned base",
         [](API &a) { return run(a.deleteComponent("c1")); }, "DELETE",
         "/user/api/components/c1", "", nullptr, "done"},
        {"createComponentGroup posts name and page id",
         [](API &a) { return run(a.createComponentGroup("p1", "Core")); }, "POST",
         "/user/api/component-groups", wrapped(group),
         R"({"name": "Core", "status_page_id": "p1"})", "g1"},
        {"updateComponentGroup puts the name",
         [](API &a) { return run(a.updateComponentGroup("g1", QStringLiteral("Core 2"))); },
         "PUT", "/user/api/component-groups/g1", group, R"({"name": "Core 2"})", "g1"},
        {"deleteComponentGroup deletes on the unversioned base",
         [](API &a) { return run(a.deleteComponentGroup("g1")); }, "DELETE",
         "/user/api/component-groups/g1", "", nullptr, "done"},

        // The rest.
        {"fetchOnCallStatus reads the versioned status",
         [](API &a) { return run(a.fetchOnCallStatus()); }, "GET", "/user/api/v1/on-call/my-status",
         R"({"data": {"is_on_call": true, "user_id": "u1"}})", nullptr, "u1"},
        {"takeOnCallShift posts on the unversioned base",
         [](API &a) { return run(a.takeOnCallShift("s1")); }, "POST",
         "/user/api/on-call/schedules/s1/take", "", nullptr, "done"},
        {"fetchTeams reads the versioned list", [](API &a) { return run(a.fetchTeams()); }, "GET",
         "/user/api/v1/teams", R"({"data": null})", nullptr, "[]"},
        {"fetchTeamMemberships reads the versioned list",
         [](API &a) { return run(a.fetchTeamMemberships()); }, "GET",
         "/user/api/v1/teams/memberships", R"([{"team_id": "t1", "user_id": "u1"}])", nullptr,
         "[t1/u1]"},
        {"fetchStatusPageViews reads the unversioned analytics",
         [](API &a) { return run(a.fetchStatusPageViews("p1")); }, "GET",
         "/user/api/analytics/status-pages/p1/views", R"({"period": "7d", "view_count": 42})",
         nullptr, "7d=42"},
        {"updateStatusPage patches the title",
         [none](API &a) { return run(a.updateStatusPage("p1", QStringLiteral("New"), none)); },
         "PATCH", "/user/api/v1/status-pages/p1", wrapped(page), R"({"title": "New"})", "p1"},
        {"fetchSubscriberCount returns the count",
         [](API &a) { return run(a.fetchSubscriberCount("p1")); }, "GET",
         "/user/api/v1/status-pages/p1/subscribers/count", R"({"data": {"count": 5}})", nullptr,
         "5"},
    };
}

} // namespace

class StatusPageAPIOperationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Counts the distinct operations the table covers, taking the first word of each row's
    // behaviour as the method name.
    void everyOperationIsCovered()
    {
        QStringList names;
        for (const Row &row : rows())
            names.append(QString::fromLatin1(row.behaviour).section(QLatin1Char(' '), 0, 0));
        names.removeDuplicates();
        // 40 is the number of distinct operation names across the rows; a row for a new operation
        // must raise it.
        QCOMPARE(names.size(), 40);
    }

    // One data row per table index, named by its behaviour text so that a failure names the
    // behaviour.
    void operation_data()
    {
        QTest::addColumn<int>("index");
        const std::vector<Row> table = rows();
        for (size_t i = 0; i < table.size(); ++i)
            QTest::newRow(table[i].behaviour) << int(i);
    }

    void operation()
    {
        QFETCH(int, index);
        // The index from operation_data stays valid because rows() lists the rows in the same
        // order on each call.
        const Row row = rows().at(size_t(index));

        FakeService fake;
        fake.setAccount("{}"); // the states resolveIncident reads come from the account
        // An empty answer field becomes a bodiless reply; any other answer is served as JSON.
        fake.on(row.method, pathOf(row.target),
                row.answer.isEmpty() ? Reply::empty() : Reply::json(row.answer.constData()));
        InMemoryKeyStore store(storedKey);
        StatusPageAPI api(fake.origin(), &store);

        // The decoded result is checked first, so a decoding mismatch is reported before any
        // request detail.
        QCOMPARE(row.call(api), row.result);

        // The last request is the operation's own; resolveIncident reads the incident states
        // first, so earlier requests may exist.
        const FakeService::Request sent = fake.requests().last();
        QCOMPARE(sent.method, row.method);
        QCOMPARE(sent.target, row.target);
        // Both headers carry the same key, with the Authorization value adding a Bearer prefix.
        QCOMPARE(sent.header("Authorization"), "Bearer " + row.key.toUtf8());
        QCOMPARE(sent.header("X-API-Key"), row.key.toUtf8());
        // Parsed objects are compared, so member order and spacing in the expected text do not
        // matter.
        if (row.body) {
            QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
            QCOMPARE(sent.json(), QJsonDocument::fromJson(row.body).object());
        } else {
            // Rows without a body, including bodiless POST actions, must send neither a body nor a
            // content type.
            QVERIFY(!sent.hasHeader("Content-Type"));
            QVERIFY(sent.body.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(StatusPageAPIOperationsTest)
#include "StatusPageAPIOperationsTest.moc"
