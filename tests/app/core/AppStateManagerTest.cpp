/*
 * Exercises AppStateManager, which refreshes status pages, incidents and maintenances and derives
 * one overall status, against a FakeService on the loopback interface. The pure rules
 * (overallStatusFor, status text and notification content) are called directly. Everything else
 * goes through Fixture, whose state object works with the fake, a StatusPageAPI client, a key
 * store, a notification sink and a reachability watch. The tests pin the request order of a
 * refresh and what a failure keeps. They also pin that a refresh outlived by its account or its
 * object publishes nothing, when new items are announced, and how a typed key is validated.
 */
#include "RecordingNotificationSink.h"
#include "AppStateFixture.h"
#include "AppStateManager.h"

#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "NotificationSink.h"
#include "ReachabilityWatch.h"
#include "RequestsInFlight.h"
#include "StatusPageAPI.h"
#include "TaskRunner.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

using namespace std::chrono_literals;

// QTest data columns need their types known to Qt's meta-type system, and both of these are used
// as columns below.
Q_DECLARE_METATYPE(FakeService::Reply)
Q_DECLARE_METATYPE(APIKeyValidationResult)

namespace {

// Paths the fake routes on and the tests compare with each request's rawPath; the summary sits
// outside the v1 prefix the three lists share.
const QByteArray pagesPath = "/user/api/v1/status-pages";
const QByteArray incidentsPath = "/user/api/v1/incidents";
const QByteArray maintenancesPath = "/user/api/v1/maintenances";
const QByteArray summaryPath = "/user/api/status-pages/status";

QJsonObject pageJson(const QString &id, const QString &status)
{
    // The name is derived from the id, so "p1" gives "Page p1".
    return {{"id", id}, {"name", "Page " + id}, {"status", status}};
}

// incident_state_id "2" reads as acknowledged, "4" as resolved, none as active.
QJsonObject incidentJson(const QString &id, const QString &stateId = {})
{
    // A fixed creation time, so that only the id and state id vary between incidents.
    QJsonObject incident{{"id", id}, {"title", "Incident " + id}, {"created_at", "2026-12-14T10:00:00Z"}};
    if (!stateId.isEmpty())
        incident.insert("incident_state_id", stateId);
    return incident;
}

// Without dates the service's own status text is kept.
QJsonObject maintenanceJson(const QString &id, const QString &status)
{
    return {{"id", id}, {"title", "Maintenance " + id}, {"status", status}};
}

FakeService::Reply listReply(const QJsonArray &items)
{
    // Every list answer wraps its items in a "data" member; an empty array is an answer with no
    // items, not a failure.
    return FakeService::Reply::json(QJsonObject{{"data", items}});
}

QJsonObject summaryEntry(const QString &id, const QString &code)
{
    // The status is an object whose code and label both carry the given code.
    return {{"id", id}, {"name", "Page " + id}, {"status", QJsonObject{{"code", code}, {"label", code}}}};
}

FakeService::Reply summaryReply(const QJsonArray &entries)
{
    // The summary nests its entries under data.status_pages, unlike the flat lists.
    return FakeService::Reply::json(QJsonObject{{"data", QJsonObject{{"status_pages", entries}}}});
}

// Builders for the pure rule tests: only the status varies, the rest is fixed filler.
StatusPage page(StatusPage::StatusPageStatus status)
{
    StatusPage p;
    p.id = "p";
    p.name = "Page";
    p.status = status;
    return p;
}

Incident incident(Incident::IncidentStatus status)
{
    Incident i;
    i.id = "i";
    i.title = "Incident";
    i.status = status;
    return i;
}

Maintenance maintenance(const QString &status)
{
    Maintenance m;
    m.id = "m";
    m.title = "Maintenance";
    m.status = status;
    return m;
}

// One state object over a loopback fake service, with everything it talks to injected.
struct Fixture : AppStateFixture
{
    // Every fixture starts with key-1 stored, one operational page, no incidents or maintenances
    // and a 404 summary; a refresh against this still ends with no refreshError.
    Fixture() : AppStateFixture(QStringLiteral("key-1")) { serve({pageJson("p1", "operational")}, {}, {}); }

    void serve(const QJsonArray &pages, const QJsonArray &incidents, const QJsonArray &maintenances)
    {
        // Calling serve again replaces these routes, and the summary goes back to 404; tests that
        // serve twice rely on later answers overriding earlier ones.
        fake.on("GET", pagesPath, listReply(pages));
        fake.on("GET", incidentsPath, listReply(incidents));
        fake.on("GET", maintenancesPath, listReply(maintenances));
        fake.on("GET", summaryPath, FakeService::Reply::json("{}", 404));
    }

    // Drives one refresh to its end before returning, so assertions after it see what the refresh
    // published.
    void refresh() { runTask(state.refresh()); }
};

// Runs a refresh in a loop that ends the moment it does, as the application's loop might at Quit:
// the release of the replaced lists, posted at low priority, is still queued afterwards.
void refreshAndStopAtOnce(AppStateManager &state)
{
    // A loop of its own, so nothing keeps spinning it once this refresh quits it.
    QEventLoop loop;
    bool done = false;
    // The task and pointers are coroutine parameters rather than captures: a coroutine lambda's
    // captures live in the temporary closure, gone after this statement, while parameters are
    // copied into the coroutine frame.
    [](QCoro::Task<> task, bool *done, QEventLoop *loop) -> QCoro::Task<> {
        co_await std::move(task);
        *done = true;
        loop->quit();
    }(state.refresh(), &done, &loop);
    // If the refresh already ended synchronously, quit ran before exec; QEventLoop ignores a quit
    // made before exec, so entering the loop then would never return.
    if (!done)
        loop.exec();
}

// The identifiers of the notifications posted so far, in order.
QStringList postedIdentifiers(const Fixture &f)
{
    QStringList identifiers;
    for (const LocalNotification &n : std::as_const(f.notifications.posted))
        identifiers.append(n.identifier);
    return identifiers;
}

} // namespace

class AppStateManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows pin a precedence of down over degraded over maintenance over operational, with
    // unknown pages ignored and no pages meaning unknown. An active incident counts as down and an
    // acknowledged one as degraded. A failed refresh turns degraded, and no pages at all, into
    // stale, but leaves down as it is.
    void overallStatusRule_data()
    {
        using P = StatusPage::StatusPageStatus;
        using I = Incident::IncidentStatus;
        QTest::addColumn<QList<StatusPage>>("pages");
        QTest::addColumn<QList<Incident>>("incidents");
        QTest::addColumn<QList<Maintenance>>("maintenances");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<AppStateManager::OverallStatus>("expected");
        using S = AppStateManager::OverallStatus;
        const QList<Incident> none;
        const QList<Maintenance> noMaintenance;

        QTest::newRow("no pages is unknown even with an active incident")
            << QList<StatusPage>{} << QList<Incident>{incident(I::active)} << noMaintenance << false << S::unknown;
        QTest::newRow("no pages after a failed refresh is stale")
            << QList<StatusPage>{} << none << noMaintenance << true << S::stale;
        QTest::newRow("an unknown page neither raises nor lowers")
            << QList<StatusPage>{page(P::operational), page(P::unknown)} << none << noMaintenance << false << S::operational;
        QTest::newRow("all pages unknown is unknown")
            << QList<StatusPage>{page(P::unknown)} << none << noMaintenance << false << S::unknown;
        QTest::newRow("an active incident makes operational pages down")
            << QList<StatusPage>{page(P::operational)} << QList<Incident>{incident(I::active)} << noMaintenance << false << S::down;
        QTest::newRow("down survives a failed refresh")
            << QList<StatusPage>{page(P::operational)} << QList<Incident>{incident(I::active)} << noMaintenance << true << S::down;
        QTest::newRow("a down page outranks a degraded one")
            << QList<StatusPage>{page(P::degraded), page(P::down)} << none << noMaintenance << false << S::down;
        QTest::newRow("an acknowledged incident outranks a page in maintenance")
            << QList<StatusPage>{page(P::maintenance)} << QList<Incident>{incident(I::acknowledged)} << noMaintenance << false << S::degraded;
        QTest::newRow("a failed refresh turns degraded into stale")
            << QList<StatusPage>{page(P::maintenance)} << QList<Incident>{incident(I::acknowledged)} << noMaintenance << true << S::stale;
        QTest::newRow("resolved and completed incidents do not count")
            << QList<StatusPage>{page(P::operational)} << QList<Incident>{incident(I::resolved), incident(I::completed)}
            << noMaintenance << false << S::operational;
        // Maintenance status text is compared without regard to case: "In_Progress" and
        // "SCHEDULED" count, "completed" does not.
        QTest::newRow("a running maintenance counts whatever its letter case")
            << QList<StatusPage>{page(P::operational)} << none << QList<Maintenance>{maintenance("In_Progress")} << false << S::maintenance;
        // A scheduled maintenance gives maintenance even when every page is unknown, while the
        // same pages with no maintenance give unknown.
        QTest::newRow("a scheduled maintenance counts")
            << QList<StatusPage>{page(P::unknown)} << none << QList<Maintenance>{maintenance("SCHEDULED")} << false << S::maintenance;
        QTest::newRow("a completed maintenance does not count")
            << QList<StatusPage>{page(P::operational)} << none << QList<Maintenance>{maintenance("completed")} << false << S::operational;
    }

    void overallStatusRule()
    {
        QFETCH(QList<StatusPage>, pages);
        QFETCH(QList<Incident>, incidents);
        QFETCH(QList<Maintenance>, maintenances);
        QFETCH(bool, failed);
        QFETCH(AppStateManager::OverallStatus, expected);
        // overallStatusFor is static, so no state object or service takes part in these rows.
        QCOMPARE(AppStateManager::overallStatusFor(pages, incidents, maintenances, failed), expected);
    }

    void sharedInstanceWatchesTheClientsKeyStore()
    {
        // shared() returns the same instance on every call, and its key store is the very one the
        // shared StatusPageAPI client uses.
        AppStateManager *shared = AppStateManager::shared();
        QVERIFY(shared);
        QCOMPARE(AppStateManager::shared(), shared);
        QVERIFY(shared->keyStore());
        QCOMPARE(shared->keyStore(), StatusPageAPI::shared()->keyStore());
    }

    void overallStatusTextIsExact()
    {
        // Display text is capitalised, and parsing back is case-sensitive: "Maintenance" parses,
        // "operational" does not.
        QCOMPARE(AppStateManager::displayText(AppStateManager::OverallStatus::stale), QStringLiteral("Stale"));
        QCOMPARE(AppStateManager::overallStatusFromText(QStringLiteral("Maintenance")),
                 AppStateManager::OverallStatus::maintenance);
        QCOMPARE(AppStateManager::overallStatusFromText(QStringLiteral("operational")), std::nullopt);
    }

    void notificationContent()
    {
        Incident i = incident(Incident::IncidentStatus::active);
        i.id = "42";
        i.title = "API down";
        // The identifier is "incident-" plus the id; with no message set, the body falls back to a
        // default sentence.
        const LocalNotification expected{"incident-42", "New Incident", "API down", "An incident has been reported.",
                                         {{"type", "incident"}, {"id", "42"}}};
        QCOMPARE(AppStateManager::incidentNotification(i), expected);
        // A message set to empty is kept as an empty body instead of falling back to the default,
        // so unset and empty differ.
        i.message = QString("");
        QCOMPARE(AppStateManager::incidentNotification(i).body, QString(""));

        Maintenance m = maintenance("scheduled");
        m.id = "7";
        // For a maintenance the third field is the item's title, here the builder's "Maintenance".
        QCOMPARE(AppStateManager::maintenanceNotification(m),
                 (LocalNotification{"maintenance-7", "Scheduled Maintenance", "Maintenance", "A maintenance window has been scheduled.",
                                    {{"type", "maintenance"}, {"id", "7"}}}));
    }

    void refreshSendsPagesThenBothListsTogetherThenSummary()
    {
        Fixture f;
        // Both lists answer after 300 ms; had the client waited for one answer before sending the
        // other, their arrivals would be at least 300 ms apart.
        f.fake.on("GET", incidentsPath, listReply({}).after(300ms));
        f.fake.on("GET", maintenancesPath, listReply({}).after(300ms));
        f.refresh();

        const QList<FakeService::Request> requests = f.fake.requests();
        QCOMPARE(requests.size(), 4);
        QCOMPARE(requests.at(0).rawPath, pagesPath);
        // The two list requests may go out in either order, so only the set of their paths is
        // compared.
        QCOMPARE(QSet<QByteArray>({requests.at(1).rawPath, requests.at(2).rawPath}),
                 QSet<QByteArray>({incidentsPath, maintenancesPath}));
        QVERIFY(!requests.at(1).hasQuery && !requests.at(2).hasQuery);
        // The second list request went out before the first was answered.
        QVERIFY(requests.at(2).arrivedAt - requests.at(1).arrivedAt < 300ms);
        // The summary is asked for last, after both lists have answered.
        QCOMPARE(requests.at(3).rawPath, summaryPath);
        QCOMPARE(f.state.statusPages().size(), 1);
        QVERIFY(f.state.lastRefresh().has_value());
        QVERIFY(f.state.hasCompletedInitialFetch());
    }

    void summaryOverlaysPageStatuses_data()
    {
        QTest::addColumn<FakeService::Reply>("summary");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("p2");
        // p1 reads as degraded, p2 as operational.
        QTest::newRow("exact codes map") << summaryReply({summaryEntry("p1", "major-outage"), summaryEntry("p2", "maintenance")})
                                         << "down" << "maintenance";
        // Codes are matched exactly: a known name in another case, or a code outside the mapped
        // set, sets the page to unknown instead of leaving its listed status.
        QTest::newRow("a capitalised code is unknown") << summaryReply({summaryEntry("p1", "Operational")}) << "unknown"
                                                       << "operational";
        QTest::newRow("an unlisted code is unknown") << summaryReply({summaryEntry("p1", "partial-outage")}) << "unknown"
                                                     << "operational";
        // An entry whose id matches no listed page is ignored.
        QTest::newRow("an entry for another page changes nothing") << summaryReply({summaryEntry("p9", "major-outage")})
                                                                   << "degraded" << "operational";
        // With duplicate ids the first entry is applied and later ones are ignored.
        QTest::newRow("of two entries for one page the first decides")
            << summaryReply({summaryEntry("p1", "operational"), summaryEntry("p1", "major-outage")}) << "operational"
            << "operational";
        // A summary that fails or has the wrong shape is not a refresh error; the statuses from
        // the list stand.
        QTest::newRow("a failed summary changes nothing") << FakeService::Reply::json("{}", 500) << "degraded"
                                                          << "operational";
        QTest::newRow("an unreadable summary changes nothing") << FakeService::Reply::json(R"({"data": 1})") << "degraded"
                                                               << "operational";
    }

    void summaryOverlaysPageStatuses()
    {
        QFETCH(FakeService::Reply, summary);
        QFETCH(QString, p1);
        QFETCH(QString, p2);
        Fixture f;
        f.serve({pageJson("p1", "degraded"), pageJson("p2", "operational")}, {}, {});
        f.fake.on("GET", summaryPath, summary);
        f.refresh();

        const QList<StatusPage> pages = f.state.statusPages();
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.at(0).id, QStringLiteral("p1"));
        QCOMPARE(StatusPage::textForm(pages.at(0).status), p1);
        QCOMPARE(StatusPage::textForm(pages.at(1).status), p2);
        // refreshError stays unset in every row, the failed and unreadable summaries included.
        QCOMPARE(f.state.refreshError(), std::nullopt);
        QVERIFY(f.state.hasCompletedInitialFetch());
    }

    void failedRefreshKeepsListsAndGoesStaleUnlessDown_data()
    {
        QTest::addColumn<QJsonArray>("incidents");
        QTest::addColumn<QByteArray>("failingPath");
        QTest::addColumn<AppStateManager::OverallStatus>("expected");
        QTest::newRow("failed pages turn operational stale")
            << QJsonArray{} << pagesPath << AppStateManager::OverallStatus::stale;
        QTest::newRow("failed incidents turn operational stale")
            << QJsonArray{} << incidentsPath << AppStateManager::OverallStatus::stale;
        QTest::newRow("failed maintenances turn operational stale")
            << QJsonArray{} << maintenancesPath << AppStateManager::OverallStatus::stale;
        QTest::newRow("down stays down") << QJsonArray{incidentJson("i1")} << pagesPath
                                         << AppStateManager::OverallStatus::down;
    }

    void failedRefreshKeepsListsAndGoesStaleUnlessDown()
    {
        QFETCH(QJsonArray, incidents);
        QFETCH(QByteArray, failingPath);
        QFETCH(AppStateManager::OverallStatus, expected);
        Fixture f;
        // The first refresh succeeds and sets what a failed one must keep; in the "down stays
        // down" row, the kept active incident i1 is what keeps the status down.
        f.serve({pageJson("p1", "operational")}, incidents, {maintenanceJson("m1", "completed")});
        f.refresh();
        const QList<StatusPage> pages = f.state.statusPages();
        const QList<Incident> heldIncidents = f.state.incidents();
        const QList<Maintenance> heldMaintenances = f.state.maintenances();
        const std::optional<QDateTime> lastRefresh = f.state.lastRefresh();

        // The second refresh would bring different data on every path, so any list changing would
        // show the failure was partly applied.
        f.serve({pageJson("p1", "down"), pageJson("p2", "down")}, {incidentJson("i9")}, {});
        // Only one path fails; the others answer normally, yet none of their answers is applied.
        f.fake.on("GET", failingPath, FakeService::Reply::json("{}", 500));
        f.refresh();

        QCOMPARE(f.state.statusPages(), pages);
        QCOMPARE(f.state.incidents(), heldIncidents);
        QCOMPARE(f.state.maintenances(), heldMaintenances);
        // lastRefresh keeps the time of the last success, not of the failed attempt.
        QCOMPARE(f.state.lastRefresh(), lastRefresh);
        // The HTTP status code of the failing answer is reported in the error text.
        QCOMPARE(f.state.refreshError(), QStringLiteral("Server returned HTTP status code 500."));
        QCOMPARE(f.state.overallStatus(), expected);
        QVERIFY(!f.state.isLoading());
    }

    void aFailedIncidentsRequestEndsTheMaintenancesRequest_data()
    {
        QTest::addColumn<bool>("waitingForTheKey");
        QTest::addColumn<int>("maintenancesSent");
        QTest::newRow("an answer on its way is not read") << false << 1;
        QTest::newRow("a request waiting for the key is never sent") << true << 0;
    }

    void aFailedIncidentsRequestEndsTheMaintenancesRequest()
    {
        QFETCH(bool, waitingForTheKey);
        QFETCH(int, maintenancesSent);
        Fixture f;
        f.serve({pageJson("p1", "operational")}, {}, {maintenanceJson("m1", "scheduled")});
        f.refresh();
        const QList<Maintenance> held = f.state.maintenances();
        QCOMPARE(held.size(), 1);
        f.fake.clearRequests();

        // The maintenances would answer long after the refresh has failed, with a list that
        // cannot be read.
        f.fake.on("GET", incidentsPath, FakeService::Reply::json("{}", 500));
        f.fake.on("GET", maintenancesPath, FakeService::Reply::json(R"({"data": [{"id": 7}]})").after(5s));
        if (waitingForTheKey)
            f.keys.holdFromLoad(f.keys.loadCount() + 3); // pages, incidents, then the maintenances
        // Kept rather than run to its end, so the test can watch it midway.
        auto running = f.state.refresh();
        if (waitingForTheKey) {
            // Waits until the maintenances request is blocked on its key load and only pages and
            // incidents have reached the fake.
            QTRY_COMPARE(f.keys.heldCount(), 1);
            QTRY_COMPARE(f.fake.requestCount(), 2);
            QTRY_COMPARE(requestsInFlight(f.api), 0); // the incidents have failed
            QVERIFY(!f.state.refreshError());         // and the refresh waits for the maintenances
            // Releasing the key lets the maintenances request go on; the row expects it never to
            // reach the fake.
            f.keys.release();
        }
        runTask(std::move(running));

        // Either way nothing is left in flight once the refresh ends, and the error reported is
        // the incidents' 500.
        QCOMPARE(requestsInFlight(f.api), 0);
        QCOMPARE(f.state.refreshError(), QStringLiteral("Server returned HTTP status code 500."));
        QCOMPARE(f.state.maintenances(), held);
        const auto maintenancesRequests = [&f] {
            const QList<FakeService::Request> sent = f.fake.requests();
            return std::count_if(sent.cbegin(), sent.cend(),
                                 [](const FakeService::Request &r) { return r.rawPath == maintenancesPath; });
        };
        // A short wait lets a request still in transit reach the fake before the count.
        QTest::qWait(50);
        QCOMPARE(maintenancesRequests(), maintenancesSent);

        // "Retry" while the service is still slow: one maintenances request at a time, never two.
        f.refresh();
        // The retry fails the same way because incidents still answer 500, and it too leaves
        // nothing in flight.
        QCOMPARE(requestsInFlight(f.api), 0);
        QCOMPARE(f.state.refreshError(), QStringLiteral("Server returned HTTP status code 500."));
        QCOMPARE(f.state.maintenances(), held);
    }

    void unreadableAnswerKeepsTheListsAndIsReported()
    {
        Fixture f;
        f.serve({pageJson("p1", "operational")}, {incidentJson("i1")}, {maintenanceJson("m1", "completed")});
        f.refresh();
        const QList<Incident> heldIncidents = f.state.incidents();
        QCOMPARE(heldIncidents.size(), 1);

        // The stray byte in the id makes the body invalid UTF-8, which the error text reports even
        // though the status is 200.
        f.fake.on("GET", incidentsPath,
                  FakeService::Reply::raw(QByteArray("{\"data\": [{\"id\": \"i\xc3\"}]}"), 200, "application/json"));
        f.refresh();

        // The held incidents survive a parse failure just as they survive an HTTP failure.
        QCOMPARE(f.state.incidents(), heldIncidents);
        QCOMPARE(f.state.refreshError(), QStringLiteral("The given data was not valid JSON: it is not valid UTF-8 text."));
        QVERIFY(!f.state.isLoading());
    }

    void missingKeySendsNothingAndTheNextRefreshGoesAhead()
    {
        Fixture f;
        // With no stored key, the refresh fails before sending anything.
        f.keys.setStoredKey(std::nullopt);
        f.refresh();
        QCOMPARE(f.fake.requestCount(), 0);
        QVERIFY(f.state.refreshError().has_value());
        // No pages held and a failed refresh give stale, as in the rule table.
        QCOMPARE(f.state.overallStatus(), AppStateManager::OverallStatus::stale);

        f.keys.setStoredKey(QStringLiteral("key-1"));
        f.refresh();
        // Four requests, for pages, both lists and the summary: the earlier failure leaves nothing
        // behind to block this refresh.
        QCOMPARE(f.fake.requestCount(), 4);
        QCOMPARE(f.state.refreshError(), std::nullopt);
        QCOMPARE(f.state.overallStatus(), AppStateManager::OverallStatus::operational);
    }

    void refreshWhileOneRunsSendsOneRequestSet()
    {
        Fixture f;
        f.fake.on("GET", pagesPath, listReply({pageJson("p1", "operational")}).after(100ms));
        // The first refresh is held midway by the pages answer delayed 100 ms.
        auto first = f.state.refresh();
        QSignalSpy published(&f.state, &AppStateManager::changed);
        // The overlapping refresh returns without sending or publishing: no changed signal, and
        // the four requests counted below all belong to the first.
        runTask(f.state.refresh());
        QCOMPARE(published.size(), 0);
        runTask(std::move(first));
        QCOMPARE(f.fake.requestCount(), 4);
    }

    void loadingShowsOnlyWhileNoPagesAreHeld()
    {
        Fixture f;
        QList<bool> loading;
        connect(&f.state, &AppStateManager::isLoadingChanged, &f.state,
                [&] { loading.append(f.state.isLoading()); });
        f.refresh();
        // The first refresh shows loading because no pages are held yet.
        QCOMPARE(loading, (QList<bool>{true, false}));
        loading.clear();
        f.refresh();
        // Once pages are held, the signal still fires twice, but the value stays false.
        QCOMPARE(loading, (QList<bool>{false, false}));
    }

    void refreshOutlivedByItsAccountPublishesNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("key replaced") << "save";
        QTest::newRow("key deleted") << "remove";
        QTest::newRow("data cleared") << "clear";
    }

    void refreshOutlivedByItsAccountPublishesNothing()
    {
        QFETCH(QString, change);
        Fixture f;
        // Incidents answer after 5 s, so the refresh is still waiting when the account changes.
        f.fake.on("GET", incidentsPath, listReply({incidentJson("i1")}).after(5s));
        auto running = f.state.refresh();
        QTRY_COMPARE(f.fake.requestCount(), 3); // suspended on the two list requests

        // Each row ends the account differently: a new key saved, the key removed, or the data
        // cleared.
        if (change == "save")
            QVERIFY(runTask(f.keys.save(QStringLiteral("key-2"))));
        else if (change == "remove")
            QVERIFY(runTask(f.keys.remove()));
        else
            f.state.clearData();
        // The change itself ends the refresh's loading state and its requests, without waiting for
        // the refresh to resume.
        QVERIFY(!f.state.isLoading());
        QCOMPARE(requestsInFlight(f.api), 0); // its requests ended with the change
        QSignalSpy published(&f.state, &AppStateManager::changed);
        // The spy is attached only now, so it sees just what the outlived refresh publishes when
        // it runs to its end: nothing.
        runTask(std::move(running));

        QCOMPARE(published.size(), 0);
        QVERIFY(f.state.statusPages().isEmpty());
        QVERIFY(f.state.incidents().isEmpty());
        QVERIFY(!f.state.hasCompletedInitialFetch());
        QCOMPARE(f.fake.requestCount(), 3); // nor did it ask for the summary

        // The next refresh starts clean, even while the old one would still be waiting.
        f.keys.setStoredKey(QStringLiteral("key-2"));
        // key-2 matches the key saved in the "save" row and restores one in the other two;
        // incidents now answer at once.
        f.fake.on("GET", incidentsPath, listReply({incidentJson("i1")}));
        f.refresh();
        QCOMPARE(f.state.incidents().size(), 1);
        // This refresh is the first for the new account, so its items are recorded rather than
        // announced.
        QVERIFY(f.notifications.posted.isEmpty());
    }

    void stateDestroyedMidRefreshIsLeftAlone()
    {
        Fixture f;
        f.fake.on("GET", incidentsPath, listReply({incidentJson("i1")}).after(200ms));
        // A state object of its own on the fixture's collaborators, so it can be destroyed while
        // the fixture's stays.
        auto state = std::make_unique<AppStateManager>(&f.api, &f.keys, &f.notifications, &f.reachability);
        auto running = state->refresh();
        QTRY_COMPARE(f.fake.requestCount(), 3);
        // Destroyed while suspended on the delayed incidents answer.
        state.reset();
        QCOMPARE(requestsInFlight(f.api), 0); // its requests end with it
        runTask(std::move(running));          // and it must not touch the freed object
        // No summary request follows the destruction.
        QCOMPARE(f.fake.requestCount(), 3);
    }

    // The lists a refresh replaced are freed after it, once the event loop has drawn what it
    // published; a refresh that fails replaced nothing and keeps what it had.
    void aRefreshFreesTheListsItReplaced()
    {
        Fixture f;
        f.serve({pageJson("p1", "operational")}, {incidentJson("i1")}, {maintenanceJson("m1", "scheduled")});
        f.refresh();
        QList<Incident> firstIncidents = f.state.incidents();
        QList<StatusPage> firstPages = f.state.statusPages();
        // isDetached is false while another QList shares the same data, so it shows whether the
        // state still holds what this copy was taken from.
        QVERIFY(!firstIncidents.isDetached()); // shared with the state

        f.fake.on("GET", pagesPath, FakeService::Reply::json("{}", 500));
        f.refresh();
        QVERIFY(f.state.refreshError());
        // Time for any queued release to run; the failed refresh replaced nothing, so the copy
        // must stay shared.
        QTest::qWait(100);
        QVERIFY(!firstIncidents.isDetached()); // still the state's

        f.serve({pageJson("p1", "operational")}, {incidentJson("i2")}, {});
        f.refresh();
        QCOMPARE(f.state.incidents().constFirst().id, QStringLiteral("i2"));
        // The release runs later from the event loop, hence the retrying checks; once it has run,
        // the test's copies are the only holders.
        QTRY_VERIFY(firstIncidents.isDetached());
        QTRY_VERIFY(firstPages.isDetached());
    }

    // At Quit the release of the replaced lists may still be queued when the state goes, after
    // the event loop. It frees them and starts nothing: no timer.
    void aStateGoneBeforeItsReleaseFreesTheListsAndStartsNothing()
    {
        // Any warning mentioning a timer fails the test, which is how a timer started after the
        // loop would be caught.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Tt]imer")));
        Fixture f;
        f.serve({pageJson("p1", "operational")}, {incidentJson("i1")}, {});
        auto state = std::make_unique<AppStateManager>(&f.api, &f.keys, &f.notifications, &f.reachability);
        // Returns as soon as the refresh does, leaving the release of the replaced lists queued.
        refreshAndStopAtOnce(*state);
        QCOMPARE(state->incidents().size(), 1);
        // Delivers only this object's posted events, which runs the queued release from the first
        // refresh.
        QCoreApplication::sendPostedEvents(state.get()); // the first release, of empty lists
        QList<Incident> heldByTheRelease = state->incidents();
        refreshAndStopAtOnce(*state); // replaces the lists; their release is queued
        QVERIFY(!heldByTheRelease.isDetached()); // shared with the queued release

        state.reset();
        // Destroying a QObject discards its pending posted events, so the queued release is
        // destroyed with it and drops its share of the lists.
        QVERIFY(heldByTheRelease.isDetached()); // the release went with the state
        // Gives a timer, had one been started, time to produce its warning.
        QTest::qWait(50);
    }

    void newItemsNotifyFromTheSecondRefreshOn()
    {
        Fixture f;
        f.serve({pageJson("p1", "operational")}, {incidentJson("i1")}, {maintenanceJson("m1", "scheduled")});
        f.refresh();
        QVERIFY(f.notifications.posted.isEmpty()); // the first refresh only records

        // One answer naming a new item twice announces it once.
        const QJsonArray incidents{incidentJson("i1"), incidentJson("i2"), incidentJson("i2"),
                                   incidentJson("i3", "2"), incidentJson("i4", "4")};
        const QJsonArray maintenances{maintenanceJson("m1", "scheduled"), maintenanceJson("m2", "In_Progress"),
                                      maintenanceJson("m2", "In_Progress"), maintenanceJson("m3", "completed")};
        f.serve({pageJson("p1", "operational")}, incidents, maintenances);
        f.refresh();
        // i2 is announced once despite appearing twice, m2 likewise; i3 (acknowledged), i4
        // (resolved) and m3 (completed) are not, and m1 is already known. Incidents are posted
        // before maintenances.
        QCOMPARE(postedIdentifiers(f), (QStringList{"incident-i2", "maintenance-m2"}));

        f.notifications.posted.clear();
        f.refresh();
        QVERIFY(f.notifications.posted.isEmpty()); // nothing new

        f.serve({pageJson("p1", "operational")}, {}, {});
        // An empty answer drops the items from the lists but not from the known ids.
        f.refresh();
        f.serve({pageJson("p1", "operational")}, incidents, maintenances);
        f.refresh();
        QVERIFY(f.notifications.posted.isEmpty()); // ids that come back stay known

        f.state.clearData();
        // Clearing drops the pages, so the status falls to unknown, and the next refresh counts as
        // a first one again.
        QCOMPARE(f.state.overallStatus(), AppStateManager::OverallStatus::unknown);
        f.serve({pageJson("p1", "operational")}, {incidentJson("i5")}, {maintenanceJson("m5", "scheduled")});
        f.refresh();
        QVERIFY(f.notifications.posted.isEmpty()); // after clearing, the first refresh only records again
        QVERIFY(f.state.hasCompletedInitialFetch());
    }

    void onlyUnknownIdsAreNewWhateverTheOrder()
    {
        Fixture f;
        const QJsonArray pages{pageJson("p1", "operational")};
        f.serve(pages, {incidentJson("i1"), incidentJson("i2")},
                {maintenanceJson("m1", "scheduled"), maintenanceJson("m2", "scheduled")});
        f.refresh();
        // Two refreshes, so the next one is past the record-only first.
        f.refresh();

        f.serve(pages, {incidentJson("i2"), incidentJson("i1")},
                {maintenanceJson("m2", "scheduled"), maintenanceJson("m1", "scheduled")});
        // The same ids in reverse order announce nothing, so newness is not judged by position.
        f.refresh();
        QVERIFY(f.notifications.posted.isEmpty());

        // As many items as before, in the same places, one of each list new.
        f.serve(pages, {incidentJson("i2"), incidentJson("i3")},
                {maintenanceJson("m2", "scheduled"), maintenanceJson("m3", "scheduled")});
        f.refresh();
        // The counts match the previous answer, so newness is not judged by count either; each new
        // id is announced once.
        QCOMPARE(postedIdentifiers(f), (QStringList{"incident-i3", "maintenance-m3"}));
        QCOMPARE(f.state.incidents().size(), 2);
        QCOMPARE(f.state.incidents().last().id, QStringLiteral("i3"));
        QCOMPARE(f.state.maintenances().last().id, QStringLiteral("m3"));
    }

    void aReplacedKeysFirstRefreshOnlyRecords()
    {
        Fixture f;
        f.serve({pageJson("p1", "operational")}, {incidentJson("i1")}, {});
        f.refresh();
        f.refresh();
        QVERIFY(f.state.hasCompletedInitialFetch());

        // Another account's key, saved over the first without clearing: its open items exist
        // already, so none of them is announced.
        QVERIFY(runTask(f.keys.save(QStringLiteral("key-2"))));
        f.serve({pageJson("p2", "operational")}, {incidentJson("i9")}, {maintenanceJson("m9", "scheduled")});
        // Items from the new key's first refresh are recorded, not announced, although key-1 had
        // long passed its initial fetch.
        f.refresh();
        QVERIFY(f.notifications.posted.isEmpty());

        f.serve({pageJson("p2", "operational")}, {incidentJson("i9"), incidentJson("i10")}, {maintenanceJson("m9", "scheduled")});
        f.refresh();
        // From the second refresh on, only the added incident i10 is announced.
        QCOMPARE(f.notifications.posted.size(), 1);
        QCOMPARE(f.notifications.posted.first().identifier, QStringLiteral("incident-i10"));
    }

    void reachabilityFeedsTheFlagOnly()
    {
        Fixture f;
        f.refresh();
        QSignalSpy spy(&f.state, &AppStateManager::isReachableChanged);
        f.reachability.onPathUpdate(false);
        QCOMPARE(spy.size(), 0); // applied on a later turn, never inside the sender
        QTRY_VERIFY(!f.state.isReachable());
        // Losing reachability changes only isReachable; the overall status stays operational.
        QCOMPARE(f.state.overallStatus(), AppStateManager::OverallStatus::operational);
        f.reachability.onPathUpdate(true);
        QTRY_VERIFY(f.state.isReachable());
    }

    void refreshIntervalNeverBelowThirtySeconds()
    {
        Fixture f;
        // The default is 60 seconds.
        QCOMPARE(f.state.refreshInterval(), 60.0);
        f.state.setRefreshInterval(120);
        QCOMPARE(f.state.refreshInterval(), 120.0);
        f.state.setRefreshInterval(5);
        // Values below 30 are raised to 30.
        QCOMPARE(f.state.refreshInterval(), 30.0);
        f.state.setRefreshInterval(std::numeric_limits<double>::quiet_NaN());
        // NaN also yields the 30-second minimum instead of passing through.
        QCOMPARE(f.state.refreshInterval(), 30.0);
    }

    void firstPollComesOneFullIntervalAfterStartPolling()
    {
        Fixture f;
        f.state.setPollTimeScale(10.0); // 30 s -> 300 ms
        f.state.setRefreshInterval(30);
        f.state.startPolling();
        // Half an interval passes before the restart.
        QTest::qWait(150);
        const auto restarted = std::chrono::steady_clock::now();
        f.state.startPolling(); // replaces the timer: the interval starts again
        QCOMPARE(f.fake.requestCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(f.fake.requestCount() > 0, 2000);
        const auto firstPoll = f.fake.requests().constFirst().arrivedAt - restarted;
        // With the restart at 300 ms, the first poll can come no sooner than 300 ms after it; 280
        // ms leaves 20 ms of slack, while a timer kept from the first start would fire at about
        // 150 ms. The message prints the measured delay.
        QVERIFY2(firstPoll >= 280ms, qPrintable(QString::number(
            std::chrono::duration_cast<std::chrono::milliseconds>(firstPoll).count())));
    }

    void validation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<APIKeyValidationResult>("expected");
        using R = APIKeyValidationResult;
        // Both 204 and 200 count as valid.
        QTest::newRow("2xx is valid") << "key-2" << "204" << R::valid;
        QTest::newRow("200 is valid") << "key-2" << "200" << R::valid;
        QTest::newRow("401 is unauthorized") << "key-2" << "401" << R::unauthorized;
        QTest::newRow("403 is unauthorized") << "key-2" << "403" << R::unauthorized;
        // 404 is neither valid nor unauthorized, so it is unknown.
        QTest::newRow("404 is unknown") << "key-2" << "404" << R::unknown;
        QTest::newRow("500 is a server error") << "key-2" << "500" << R::serverError;
        QTest::newRow("503 is a server error") << "key-2" << "503" << R::serverError;
        QTest::newRow("a refused connection is offline") << "key-2" << "refused" << R::offline;
        QTest::newRow("the client's own time-out is timedOut") << "key-2" << "slow" << R::timedOut;
        QTest::newRow("a redirect to another origin is unknown") << "key-2" << "redirect" << R::unknown;
    }

    void validation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(APIKeyValidationResult, expected);
        Fixture f;
        // A second fake on another loopback address serves as redirect target; its request count
        // shows the redirect is not followed.
        FakeService elsewhere(QStringLiteral("127.0.0.2"));
        std::unique_ptr<StatusPageAPI> refusing;
        StatusPageAPI *client = &f.api;
        if (answer == "refused") {
            QUrl closed = f.fake.origin();
            {
                FakeService gone;
                closed = gone.origin();
            }
            refusing = std::make_unique<StatusPageAPI>(closed, &f.keys);
            client = refusing.get();
        } else if (answer == "slow") {
            // Client time-outs of 200 ms against an answer delayed 1000 ms.
            f.api.setLimits({200ms, 200ms, 32 * 1024 * 1024});
            f.fake.on("GET", pagesPath, listReply({}).after(1000ms));
        } else if (answer == "redirect") {
            QUrl target = elsewhere.origin();
            target.setPath(QString::fromLatin1(pagesPath));
            f.fake.on("GET", pagesPath, FakeService::Reply::redirect(target));
        } else {
            // Every other row answers with the numeric status named in its column.
            f.fake.on("GET", pagesPath, FakeService::Reply::json("{}", answer.toInt()));
        }
        // A state object of its own, so the "refused" row can give it the client aimed at the
        // closed port.
        AppStateManager state(client, &f.keys, &f.notifications, &f.reachability);

        // The typed key is validated, not key-1 from the store.
        QCOMPARE(runTask(state.validateAPIKey(typed)), expected);
        QCOMPARE(elsewhere.requestCount(), 0);
    }

    void validationTrimsAndRefusesUnsendableKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("requests");
        QTest::addColumn<APIKeyValidationResult>("expected");
        // Leading and trailing whitespace, tabs and line breaks included, is trimmed before
        // sending.
        QTest::newRow("surrounding whitespace is trimmed") << " \tkey-2\n " << 1 << APIKeyValidationResult::valid;
        QTest::newRow("an empty key is unauthorized unsent") << "" << 0 << APIKeyValidationResult::unauthorized;
        QTest::newRow("an all-whitespace key is unauthorized unsent") << " \n\t " << 0 << APIKeyValidationResult::unauthorized;
        // A CR LF inside would start a second header line, so such a key is answered unauthorized
        // without a request.
        QTest::newRow("a key with a line break inside is never sent") << "key\r\nX-Evil: 1" << 0
                                                                      << APIKeyValidationResult::unauthorized;
        // fromUtf8 with an explicit length keeps the NUL that a plain literal would end at.
        QTest::newRow("a key with a NUL inside is never sent") << QString::fromUtf8("ke\0y", 4) << 0
                                                               << APIKeyValidationResult::unauthorized;
    }

    void validationTrimsAndRefusesUnsendableKeys()
    {
        QFETCH(QString, typed);
        QFETCH(int, requests);
        QFETCH(APIKeyValidationResult, expected);
        Fixture f;
        f.fake.on("GET", pagesPath, FakeService::Reply::empty(204));
        QCOMPARE(runTask(f.state.validateAPIKey(typed)), expected);
        QCOMPARE(f.fake.requestCount(), requests);
        if (requests > 0)
            QCOMPARE(f.fake.requests().constFirst().header("X-API-Key"), QByteArray("key-2"));
    }
};

// No GUI is needed: the fake service and the state run on a core event loop.
QTEST_GUILESS_MAIN(AppStateManagerTest)
#include "AppStateManagerTest.moc"
