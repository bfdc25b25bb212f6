// The Incidents tab's list model against the fake service: what a load asks for, what it keeps,
// and what a failed or overlapping load leaves behind.
#include "IncidentsFixture.h"
#include "StatusPageIncidentsViewModel.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Collects the ids in the model's own order, so each comparison checks the order of the rows as
// well as which rows are there.
QStringList ids(const StatusPageIncidentsViewModel& model)
{
    QStringList out;
    for (const Incident& incident : model.incidents())
        out << incident.id;
    return out;
}

// Builds an answer whose data holds one record with the given id, written with single quotes and
// turned into JSON by the fixture; the overlapping-load test tells its two answers apart by these
// ids.
FakeService::Reply oneIncident(const char* id)
{
    return FakeService::Reply::json(IncidentsFixture::json(
        (QByteArray("{'data': [{'id': '") + id + "', 'title': 't', 'created_at': '2025-03-01T10:00:00Z'}]}").constData()));
}

} // namespace

class StatusPageIncidentsViewModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Building the model must not reach the service: a request count of zero shows that only
    // loadIncidents starts a load.
    void startsEmptyAndSendsNothing()
    {
        IncidentsFixture f;
        StatusPageIncidentsViewModel model(QStringLiteral("p1"), &f.api);
        QCOMPARE(model.pageId(), QStringLiteral("p1"));
        QVERIFY(model.incidents().isEmpty());
        QVERIFY(!model.isLoading());
        QVERIFY(!model.error());
        QCOMPARE(f.fake.requestCount(), 0);
    }

    void loadsThePagesIncidentsInTheServicesOrder()
    {
        IncidentsFixture f;
        StatusPageIncidentsViewModel model(QStringLiteral("p1"), &f.api);
        model.loadIncidents();
        // The model is already loading when the call returns, before the event loop has run, so a
        // caller can show progress at once.
        QVERIFY(model.isLoading());
        QTRY_VERIFY(!model.isLoading());
        // The fixture also holds x1, on page p2, and it is absent; i1 (10:00) comes before i2
        // (09:00) as the service listed them.
        QCOMPARE(ids(model), (QStringList{"i1", "i2"}));
        QVERIFY(!model.error());
        const FakeService::Request request = f.fake.requests().last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QStringLiteral("/user/api/v1/incidents"));
        QCOMPARE(request.queryValue(QStringLiteral("status_page_id")), QStringLiteral("p1"));
    }

    void aFailedLoadKeepsTheListAndRecordsTheText()
    {
        IncidentsFixture f;
        StatusPageIncidentsViewModel model(QStringLiteral("p1"), &f.api);
        model.loadIncidents();
        QTRY_VERIFY(!model.isLoading());

        // This route answers every list request with HTTP 500 until the routes are cleared.
        f.fake.on("GET", "/user/api/v1/incidents", FakeService::Reply::json("{}", 500));
        model.loadIncidents();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.error(), QStringLiteral("Server returned HTTP status code 500."));
        // The rows from the first load survive the failed reload.
        QCOMPARE(ids(model), (QStringList{"i1", "i2"}));

        // The next load clears the error as it starts.
        f.fake.clearRoutes();
        model.loadIncidents();
        // The error is gone synchronously, while the load is still running.
        QVERIFY(!model.error());
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(!model.error());
    }

    void anUnreadableRecordFailsTheWholeAnswer()
    {
        IncidentsFixture f;
        // The record has an id but no title or created_at.
        f.fake.on("GET", "/user/api/v1/incidents", FakeService::Reply::json("{\"data\": [{\"id\": \"a\"}]}"));
        StatusPageIncidentsViewModel model(QStringLiteral("p1"), &f.api);
        model.loadIncidents();
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(model.error());
        QVERIFY(!model.error()->isEmpty());
        QVERIFY(model.incidents().isEmpty());
    }

    void withoutAClientALoadFailsClearly()
    {
        // With no client there is nothing to wait for: the load fails within the call, and
        // isLoading is already false.
        StatusPageIncidentsViewModel model(QStringLiteral("p1"), nullptr);
        model.loadIncidents();
        QVERIFY(!model.isLoading());
        QVERIFY(model.error());
        QVERIFY(!model.error()->isEmpty());
    }

    // Loads are not serialised: the last successful answer to arrive is the list.
    void overlappingLoadsEndWithTheLastAnswerToArrive()
    {
        IncidentsFixture f;
        std::atomic<int> calls = 0;
        // The first request is held back 400 ms and the second is answered at once, so the second
        // answer arrives first.
        f.fake.on("GET", "/user/api/v1/incidents", [&calls](const FakeService::Request&) {
            if (++calls == 1)
                return oneIncident("slow").after(400ms);
            return oneIncident("fast");
        });
        StatusPageIncidentsViewModel model(QStringLiteral("p1"), &f.api);
        model.loadIncidents();
        // Waiting until the first request reaches the fake fixes which load gets the slow answer.
        QTRY_COMPARE(calls.load(), 1);
        model.loadIncidents();
        // The fast answer lands first and becomes the list, then the slow one arrives and replaces
        // it; both requests were sent, and neither load was dropped.
        QTRY_COMPARE(ids(model), QStringList{"fast"});
        QTRY_COMPARE(ids(model), QStringList{"slow"});
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(f.fake.requestCount(), 2);
    }

    void aCreatedIncidentGoesFirstAndADeletedOneLeaves()
    {
        IncidentsFixture f;
        StatusPageIncidentsViewModel model(QStringLiteral("p1"), &f.api);
        model.loadIncidents();
        QTRY_VERIFY(!model.isLoading());
        // The spy starts after the load, so only the insert and the removals below are counted.
        QSignalSpy changed(&model, &StatusPageIncidentsViewModel::changed);

        Incident created;
        created.id = QStringLiteral("new");
        created.title = QStringLiteral("Created here");
        model.insertIncident(created);
        QCOMPARE(ids(model), (QStringList{"new", "i1", "i2"}));

        QVERIFY(model.removeIncident(QStringLiteral("i1")));
        QCOMPARE(ids(model), (QStringList{"new", "i2"}));
        // Removing an id that is no longer there returns false, and this removal does not emit
        // changed: the count is 2, from the insert and the first removal.
        QVERIFY(!model.removeIncident(QStringLiteral("i1")));
        QCOMPARE(changed.size(), 2);
    }

    void aModelGoneBeforeItsAnswerIsLeftAlone()
    {
        IncidentsFixture f;
        // The 200 ms delay makes the answer arrive after the model has been deleted.
        f.fake.setDefaultDelay(200ms);
        auto* model = new StatusPageIncidentsViewModel(QStringLiteral("p1"), &f.api);
        model->loadIncidents();
        delete model;
        QTest::qWait(400); // the answer arrives into nothing
        // The request was sent; the test passes if the late answer arrives without touching the
        // deleted model.
        QCOMPARE(f.fake.requestCount(), 1);
    }
};

// Creates the application object and runs each private slot above as a test.
QTEST_MAIN(StatusPageIncidentsViewModelTest)
#include "StatusPageIncidentsViewModelTest.moc"
