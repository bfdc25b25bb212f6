/*
 * Tests StatusPageMaintenancesViewModel, which loads the account's maintenance list through
 * StatusPageAPI from a FakeService and keeps one page's windows. The tests follow its state:
 * maintenances, isLoading, error, and the content value derived from them (empty, loading, list,
 * error). They cover construction, filtering by exact page id in the service's order, and failures
 * on a first load and on a reload. They also cover stale answers, answers after deletion, and
 * local patches that change the list without a request. Each test awaits the asynchronous load
 * with QTRY macros before checking results.
 */
#include "MaintenanceTestSupport.h"
#include "StatusPageMaintenancesViewModel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using Content = StatusPageMaintenancesViewModel::Content;

namespace {

QStringList idsOf(const QList<Maintenance>& list)
{
    QStringList ids;
    for (const Maintenance& m : list)
        ids.append(m.id);
    return ids;
}

// Title falls back to the id when none is given; patches passes "new" so patched rows can be told
// from loaded ones.
Maintenance windowWithId(const QString& id, const QString& title = {})
{
    Maintenance m;
    m.id = id;
    m.title = title.isEmpty() ? id : title;
    m.status = Maintenance::scheduledStatus;
    return m;
}

// The one list endpoint every load is expected to hit, with no query string.
const QByteArray maintenancesPath = "/user/api/v1/maintenances";

} // namespace

class StatusPageMaintenancesViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void startsEmptyAndSendsNothing()
    {
        MaintenanceFixture f;
        StatusPageMaintenancesViewModel model(QStringLiteral("p1"), &f.api);
        QCOMPARE(model.pageId(), QStringLiteral("p1"));
        QVERIFY(model.maintenances().isEmpty());
        QVERIFY(!model.isLoading());
        QVERIFY(!model.error());
        QCOMPARE(model.content(), Content::empty);
        // The short wait shows that construction alone sends no request; loading starts with
        // loadMaintenances.
        QTest::qWait(20);
        QCOMPARE(f.fake.requestCount(), 0);
    }

    void keepsThePagesWindowsInTheServicesOrder()
    {
        MaintenanceFixture f;
        // m5 has no status_page_id and m6 has "P1"; neither is kept, so matching needs an exact,
        // case-sensitive id. The expected m3, m2, m0 is the order sent, not sorted by id.
        QJsonObject noPage = maintenanceRecord("m5", "p1");
        noPage.remove("status_page_id");
        f.fake.setAccount(QJsonObject{{"maintenances", QJsonArray{
            maintenanceRecord("m3", "p1"), maintenanceRecord("m1", "p2"), maintenanceRecord("m2", "p1"),
            maintenanceRecord("m4", "p3"), noPage, maintenanceRecord("m6", "P1"), maintenanceRecord("m0", "p1")}}});
        StatusPageMaintenancesViewModel model(QStringLiteral("p1"), &f.api);

        model.loadMaintenances();
        // loadMaintenances sets isLoading synchronously, before any answer, and with no rows yet
        // content reads loading.
        QVERIFY(model.isLoading());
        QCOMPARE(model.content(), Content::loading);
        QTRY_VERIFY(!model.isLoading());

        QCOMPARE(idsOf(model.maintenances()), (QStringList{"m3", "m2", "m0"}));
        QCOMPARE(model.content(), Content::list);
        // The whole account's list, never one page's.
        QCOMPARE(f.fake.requests().size(), 1);
        QCOMPARE(f.fake.requests().first().method, QByteArray("GET"));
        QCOMPARE(f.fake.requests().first().rawPath, maintenancesPath);
        QVERIFY(!f.fake.requests().first().hasQuery);
    }

    void aFailedFirstLoadShowsTheErrorAndRetryClearsIt()
    {
        MaintenanceFixture f;
        // The expected error text is the message the API gives for an HTTP 500 answer.
        f.fake.on("GET", maintenancesPath, FakeService::Reply::json(R"({"error":"x"})", 500));
        StatusPageMaintenancesViewModel model(QStringLiteral("p1"), &f.api);

        model.loadMaintenances();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.error(), std::optional<QString>(QStringLiteral("Server returned HTTP status code 500.")));
        QCOMPARE(model.content(), Content::error);

        // The retry's answer is delayed 100 ms, so right after loadMaintenances the test can see
        // the old error already cleared and content back to loading.
        f.fake.on("GET", maintenancesPath,
                  FakeService::Reply::json(QJsonObject{{"data", QJsonArray{maintenanceRecord("m1", "p1")}}})
                      .after(std::chrono::milliseconds(100)));
        model.loadMaintenances();
        QVERIFY(!model.error());
        QCOMPARE(model.content(), Content::loading);
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.content(), Content::list);
    }

    void anUndecodableAnswerIsAFailedLoad()
    {
        MaintenanceFixture f;
        // A record with only an id is expected to fail decoding, so the load ends with a non-empty
        // error rather than an empty or partial list.
        f.fake.on("GET", maintenancesPath, FakeService::Reply::json(R"({"data":[{"id":"m1"}]})"));
        StatusPageMaintenancesViewModel model(QStringLiteral("p1"), &f.api);
        model.loadMaintenances();
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(model.error());
        QVERIFY(!model.error()->isEmpty());
        QCOMPARE(model.content(), Content::error);
    }

    void aFailedReloadKeepsTheRowsAndHidesTheError()
    {
        MaintenanceFixture f;
        f.fake.setAccount(QJsonObject{{"maintenances", QJsonArray{maintenanceRecord("m1", "p1")}}});
        StatusPageMaintenancesViewModel model(QStringLiteral("p1"), &f.api);
        model.loadMaintenances();
        QTRY_VERIFY(!model.isLoading());

        // After a good first load, a 503 reload keeps m1 and sets error, yet content stays list:
        // over listed rows the error is held but not shown.
        f.fake.on("GET", maintenancesPath, FakeService::Reply::json(R"({})", 503));
        model.loadMaintenances();
        // A reload over listed rows shows the rows, no spinner.
        QCOMPARE(model.content(), Content::list);
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(idsOf(model.maintenances()), QStringList{"m1"});
        QVERIFY(model.error());
        QCOMPARE(model.content(), Content::list);
    }

    void anEmptyAnswerEmptiesAListedPage()
    {
        MaintenanceFixture f;
        f.fake.setAccount(QJsonObject{{"maintenances", QJsonArray{maintenanceRecord("m1", "p1")}}});
        StatusPageMaintenancesViewModel model(QStringLiteral("p1"), &f.api);
        model.loadMaintenances();
        QTRY_VERIFY(!model.isLoading());
        // An empty answer replaces the listed rows rather than keeping them, so content becomes
        // empty.
        f.fake.setAccount(QJsonObject{{"maintenances", QJsonArray{}}});
        model.loadMaintenances();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.content(), Content::empty);
    }

    void aLateOlderAnswerNeverReplacesANewerList()
    {
        MaintenanceFixture f;
        // The first request answers "old" after 300 ms; the second answers "new" at once. Waiting
        // 450 ms lets the older answer arrive, and the list must still read "new" with loading
        // false.
        f.fake.on("GET", maintenancesPath,
                  FakeService::Reply::json(QJsonObject{{"data", QJsonArray{maintenanceRecord("old", "p1")}}})
                      .after(std::chrono::milliseconds(300)));
        StatusPageMaintenancesViewModel model(QStringLiteral("p1"), &f.api);
        model.loadMaintenances();
        QTRY_COMPARE(f.fake.requestCount(), 1);

        f.fake.on("GET", maintenancesPath,
                  FakeService::Reply::json(QJsonObject{{"data", QJsonArray{maintenanceRecord("new", "p1")}}}));
        model.loadMaintenances();
        QTRY_COMPARE(idsOf(model.maintenances()), QStringList{"new"});
        QVERIFY(!model.isLoading());
        QTest::qWait(450); // the older answer arrives, and is dropped
        QCOMPARE(idsOf(model.maintenances()), QStringList{"new"});
        QVERIFY(!model.isLoading());
    }

    void aLoadEndingAfterTheModelIsGoneWritesNothing()
    {
        MaintenanceFixture f;
        f.fake.on("GET", maintenancesPath,
                  FakeService::Reply::json(QJsonObject{{"data", QJsonArray{maintenanceRecord("m1", "p1")}}})
                      .after(std::chrono::milliseconds(100)));
        // The model is heap-allocated so it can be deleted while its 100 ms request is in flight;
        // the request count shows the request was sent before the deletion.
        auto* model = new StatusPageMaintenancesViewModel(QStringLiteral("p1"), &f.api);
        model->loadMaintenances();
        delete model;
        QTest::qWait(250); // would crash under ASan if the load resumed into the model
        QCOMPARE(f.fake.requestCount(), 1);
    }

    void patches_data()
    {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("expected"); // ids, with the title of an updated one after ":"
        // The loaded list is a, b, c, b with b twice, so an update is seen to touch only the first
        // b while a deletion removes both.
        QTest::newRow("an update replaces the first window with its id, in place")
            << "update" << "b" << QStringList{"a", "b:new", "c", "b"};
        QTest::newRow("an update of an unlisted id changes nothing") << "update" << "x" << QStringList{"a", "b", "c", "b"};
        QTest::newRow("a deletion removes every window with its id") << "delete" << "b" << QStringList{"a", "c"};
        QTest::newRow("a deletion of an unlisted id changes nothing") << "delete" << "x" << QStringList{"a", "b", "c", "b"};
        QTest::newRow("a creation goes first") << "create" << "z" << QStringList{"z:new", "a", "b", "c", "b"};
        // An insertion does not check for duplicates: the listed c stays and a new c goes to the
        // front.
        QTest::newRow("a creation goes first even when listed") << "create" << "c" << QStringList{"c:new", "a", "b", "c", "b"};
    }
    void patches()
    {
        QFETCH(QString, patch);
        QFETCH(QString, id);
        QFETCH(QStringList, expected);
        MaintenanceFixture f;
        f.fake.setAccount(QJsonObject{{"maintenances", QJsonArray{maintenanceRecord("a", "p1"), maintenanceRecord("b", "p1"),
                                                                  maintenanceRecord("c", "p1"), maintenanceRecord("b", "p1")}}});
        StatusPageMaintenancesViewModel model(QStringLiteral("p1"), &f.api);
        model.loadMaintenances();
        QTRY_VERIFY(!model.isLoading());
        // The requests are counted after the load, so the final comparison isolates the patch.
        const qsizetype requests = f.fake.requestCount();

        const Maintenance changed = windowWithId(id, QStringLiteral("new"));
        if (patch == u"update")
            model.replaceMaintenance(changed);
        else if (patch == u"delete")
            model.removeMaintenance(id);
        else
            model.insertMaintenance(changed);

        QStringList shown;
        for (const Maintenance& m : model.maintenances())
            shown.append(m.title == u"new" ? m.id + QStringLiteral(":new") : m.id);
        QCOMPARE(shown, expected);
        QCOMPARE(f.fake.requestCount(), requests); // a patch asks the service nothing
    }
};

QTEST_GUILESS_MAIN(StatusPageMaintenancesViewModelTest)
#include "StatusPageMaintenancesViewModelTest.moc"
