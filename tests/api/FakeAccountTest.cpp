// The fake service's stated account, as later tests use it: the app's reads come from it and
// its writes change it, through the real client.
#include "APITestSupport.h"

#include <QTest>

namespace {

// The account every test loads: page p1 is down and p2 states no status, each page has one
// incident, and only p1 has a component.
const char *const account = R"({
    "pages": [{"id": "p1", "name": "Web", "status": "down"}, {"id": "p2", "name": "API"}],
    "incidents": [{"id": "i1", "title": "Down", "created_at": "2025-03-01T14:30:00Z", "status_page_id": "p1"},
                  {"id": "i2", "title": "Slow", "created_at": "2025-03-01T15:00:00Z", "status_page_id": "p2"}],
    "monitors": [{"id": 7, "name": "Ping", "enabled": true}],
    "components": [{"id": "c1", "name": "DB", "status_page_id": "p1"}]
})";

// Keeps the order the client returned, and QStringList comparison is order-sensitive, so the
// checks below also check order.
QStringList idsOf(const QList<Incident> &incidents)
{
    QStringList ids;
    for (const Incident &incident : incidents)
        ids.append(incident.id);
    return ids;
}

} // namespace

class FakeAccountTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsComeFromTheAccount()
    {
        ClientFixture c;
        c.fake.setAccount(account);
        QCOMPARE(runTask(c.api.fetchStatusPages()).size(), 2);
        const QList<PageStatusEntry> summary = runTask(c.api.fetchStatusPagesStatus());
        // The stated "down" of p1 reads as major-outage, and p2, which has no status, reads as
        // unknown.
        QCOMPARE(summary.first().status.code, QStringLiteral("major-outage"));
        QCOMPARE(summary.last().status.code, QStringLiteral("unknown"));
        QCOMPARE(idsOf(runTask(c.api.fetchIncidents(QStringLiteral("p2")))), QStringList{"i2"});
        // c1 belongs to p1, so filtering by p2 leaves nothing.
        QCOMPARE(runTask(c.api.fetchComponents(QStringLiteral("p2"))).size(), 0);

        // A record added after setAccount shows up in the next read, after the stated incidents;
        // it has no page id, so only the unfiltered fetch is checked.
        c.fake.addRecord(QStringLiteral("incidents"),
                         QJsonObject{{"id", "i3"}, {"title", "New"}, {"created_at", "2025-03-02T00:00:00Z"}});
        QCOMPARE(idsOf(runTask(c.api.fetchIncidents())), (QStringList{"i1", "i2", "i3"}));
    }

    void writesChangeTheAccount()
    {
        ClientFixture c;
        c.fake.setAccount(account);

        const Incident created = runTask(c.api.createIncident("Broken", std::nullopt, QStringLiteral("p1"),
                                                              std::nullopt, std::nullopt, false));
        // The new incident joins p1's list after i1, under the id the service gave it.
        QCOMPARE(idsOf(runTask(c.api.fetchIncidents(QStringLiteral("p1")))), (QStringList{"i1", created.id}));

        QCOMPARE(runTask(c.api.resolveIncident("i1")).status, Incident::IncidentStatus::resolved);
        runTask(c.api.acknowledgeIncident("i2"));
        QVERIFY(runTask(c.api.fetchIncident("i2")).acknowledged);
        runTask(c.api.deleteIncident(created.id));
        // After deletion the same id answers 404, which outcomeOf reports as "http 404".
        QCOMPARE(outcomeOf(c.api.fetchIncident(created.id)), QStringLiteral("http 404"));

        runTask(c.api.pauseMonitor("7"));
        // The string "7" reaches the monitor stated with the number 7.
        QVERIFY(runTask(c.api.fetchMonitors()).first().isPaused);
        QCOMPARE(runTask(c.api.updateComponent("c1", std::nullopt, std::nullopt,
                                               QStringLiteral("degraded"), std::nullopt)).status,
                 QStringLiteral("degraded"));
    }

    void requiredKeyIsChecked()
    {
        ClientFixture c;
        c.fake.setAccount(account);
        // A required key other than the stored one makes the service answer 401; requiring the
        // fixture's own key lets the same call through.
        c.fake.requireKey(QStringLiteral("other"));
        QCOMPARE(outcomeOf(c.api.fetchStatusPages()), QStringLiteral("http 401"));
        c.fake.requireKey(ClientFixture::key);
        QCOMPARE(outcomeOf(c.api.fetchStatusPages()), QStringLiteral("ok"));
    }

    void defaultDelayHoldsBackEveryAnswer()
    {
        ClientFixture c;
        c.fake.setAccount(account);
        // Every answer waits 150 ms while the client gives up after 50 ms, so the fetch ends as a
        // network timeout.
        c.fake.setDefaultDelay(std::chrono::milliseconds(150));
        StatusPageAPI::Limits limits;
        limits.requestTimeout = std::chrono::milliseconds(50);
        c.api.setLimits(limits);
        QCOMPARE(outcomeOf(c.api.fetchStatusPages()), QStringLiteral("network TimedOut"));
    }

    void requestsAreLoggedInArrivalOrder()
    {
        ClientFixture c;
        c.fake.setAccount(account);
        runTask(c.api.fetchStatusPages());
        runTask(c.api.updateStatusPage("p1", QStringLiteral("Site"), std::nullopt));
        const QList<FakeService::Request> log = c.fake.requests();
        QCOMPARE(log.size(), 2);
        // Uses <= so that two requests stamped with the same time still pass.
        QVERIFY(log.at(0).arrivedAt <= log.at(1).arrivedAt);
        // The second logged request is the update, and its body carries the new name under
        // "title".
        QCOMPARE(log.at(1).json()["title"].toString(), QStringLiteral("Site"));
        c.fake.clearRequests();
        QCOMPARE(c.fake.requestCount(), 0);
    }
};

QTEST_GUILESS_MAIN(FakeAccountTest)
#include "FakeAccountTest.moc"
