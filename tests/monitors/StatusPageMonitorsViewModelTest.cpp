// The Monitors tab's list model against the fake service: which monitors a load keeps, what each
// action sends and re-reads, and how failures land.
#include "MonitorsFixture.h"
#include "StatusPageMonitorsViewModel.h"
#include "TaskRunner.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Reply = FakeService::Reply;

// Each slot builds its own MonitorsFixture and model, so the fake service's routes, account and
// request log never carry over from one test to the next.
class StatusPageMonitorsViewModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fixture's default account is expected to give page p1 the monitors m1, m3 and m5, and
    // the load must keep them in the order the service lists them.
    void aLoadKeepsThePagesMonitorsInTheServicesOrder()
    {
        MonitorsFixture f;
        StatusPageMonitorsViewModel model("p1", &f.api);
        QVERIFY(model.monitors().isEmpty());
        QCOMPARE(f.fake.requestCount(), 0); // creating it asks nothing

        model.loadMonitors();
        QVERIFY(model.isLoading()); // returns before the answer
        // QTRY_VERIFY spins the event loop while it polls, which lets the fake service's
        // asynchronous answer arrive.
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(idsOf(model.monitors()), (QStringList{"m1", "m3", "m5"}));
        QCOMPARE(f.requestLines(), QStringList{"GET /user/api/v1/monitors"});
        QVERIFY(!model.error());
    }

    void aFailedFirstLoadStoresTheErrorAndTheNextLoadClearsIt()
    {
        MonitorsFixture f;
        // This route overrides the default answer for the list, and the stored error text is built
        // from the HTTP status alone.
        f.fake.on("GET", "/user/api/v1/monitors", Reply::json("{}", 503));
        StatusPageMonitorsViewModel model("p1", &f.api);
        model.loadMonitors();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.error(), QStringLiteral("Server returned HTTP status code 503."));
        QVERIFY(model.monitors().isEmpty());

        // Once the routes are cleared, the fake falls back to its account, so the second load
        // succeeds with the default three monitors.
        f.fake.clearRoutes();
        model.loadMonitors();
        QVERIFY(!model.error()); // cleared as the load starts
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(idsOf(model.monitors()), (QStringList{"m1", "m3", "m5"}));
    }

    void aFailedReloadKeepsTheRowsAndAnEmptyAnswerEmptiesThem()
    {
        MonitorsFixture f;
        StatusPageMonitorsViewModel model("p1", &f.api);
        model.loadMonitors();
        QTRY_VERIFY(!model.isLoading());

        // The only record here has a numeric id and no name.
        f.fake.on("GET", "/user/api/v1/monitors", Reply::json(R"({"data": [{"id": 1}]})"));
        model.loadMonitors();
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(model.error()); // a record without a name fails the whole answer
        // A failed reload leaves the rows of the previous successful load in place.
        QCOMPARE(idsOf(model.monitors()), (QStringList{"m1", "m3", "m5"}));

        // An empty data array is a successful answer with zero monitors, so unlike a failure it
        // replaces the rows.
        f.fake.on("GET", "/user/api/v1/monitors", Reply::json(R"({"data": []})"));
        model.loadMonitors();
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(!model.error());
        QVERIFY(model.monitors().isEmpty());
    }

    // The paused column is the state handed to togglePause, action is the endpoint suffix the
    // model must pick, and statusAfter is the text form of the status after the re-read.
    void pauseOrResumeFollowsTheValueHandedIn_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("statusAfter");
        QTest::newRow("a running monitor is paused") << false << "pause" << "paused";
        QTest::newRow("a paused value is resumed") << true << "resume" << "operational";
    }

    void pauseOrResumeFollowsTheValueHandedIn()
    {
        QFETCH(bool, paused);
        QFETCH(QString, action);
        QFETCH(QString, statusAfter);
        MonitorsFixture f;
        // The service's enabled flag is set to the opposite of paused, so the re-read agrees with
        // the value handed in; for the row paused=true, m1 starts disabled and resume turns it to
        // operational.
        f.changeMonitor("m1", "enabled", !paused);
        StatusPageMonitorsViewModel model("p1", &f.api);
        model.loadMonitors();
        QTRY_VERIFY(!model.isLoading());
        // The log is cleared after the load, so requestLines holds only the action and its
        // re-read.
        f.fake.clearRequests();
        // The spy records each monitorReplaced; its first argument is the index of the replaced
        // row.
        QSignalSpy replaced(&model, &StatusPageMonitorsViewModel::monitorReplaced);

        runTask(model.togglePause(model.monitors().first()));
        // A successful action is followed by exactly one GET of the whole list, from which only
        // the acted-on monitor is taken.
        QCOMPARE(f.requestLines(),
                 (QStringList{QStringLiteral("POST /user/api/monitors/m1/%1").arg(action), "GET /user/api/v1/monitors"}));
        QCOMPARE(Monitor::textForm(model.monitors().first().status), statusAfter);
        QCOMPARE(model.monitors().first().isPaused, !paused);
        QCOMPARE(replaced.count(), 1);
        // m1 is the first row, so the replaced index is 0.
        QCOMPARE(replaced.first().first().value<qsizetype>(), 0);
        QVERIFY(model.performingActions().isEmpty());
        QVERIFY(!model.showErrorAlert());
    }

    // No load happens here, so togglePause works from the Monitor it is given even when the model
    // holds no rows.
    void theValueHandedInWinsOverTheServicesState()
    {
        MonitorsFixture f;
        StatusPageMonitorsViewModel model("p1", &f.api);
        Monitor stale;
        stale.id = "m1";
        stale.isPaused = true; // the service has it running
        runTask(model.togglePause(stale));
        // The service has m1 running, but the request is resume because the stale value says
        // paused.
        QCOMPARE(f.requestLines().first(), QStringLiteral("POST /user/api/monitors/m1/resume"));
    }

    void aCheckRunsAndReReadsOnlyThatMonitor()
    {
        MonitorsFixture f;
        StatusPageMonitorsViewModel model("p1", &f.api);
        model.loadMonitors();
        QTRY_VERIFY(!model.isLoading());
        // Both changes are made on the service after the load, so only a re-read can see them.
        f.changeMonitor("m5", "state", "up");
        f.changeMonitor("m1", "name", "Renamed elsewhere");
        f.fake.clearRequests();

        // Index 2 is m5 in the order m1, m3, m5.
        runTask(model.runCheck(model.monitors().at(2)));
        QCOMPARE(f.requestLines(), (QStringList{"POST /user/api/monitors/m5/run", "GET /user/api/v1/monitors"}));
        QCOMPARE(model.monitors().at(2).status, Monitor::MonitorStatus::operational);
        QCOMPARE(model.monitors().at(0).name, QStringLiteral("Monitor m1")); // not a reload
    }

    void anActionMarksOnlyItsMonitorBusyUntilItsReReadEnds()
    {
        MonitorsFixture f;
        StatusPageMonitorsViewModel model("p1", &f.api);
        model.loadMonitors();
        QTRY_VERIFY(!model.isLoading());
        // m1's pause answers after 300 ms and m5's run after 100 ms, so m5's action and re-read
        // finish first.
        f.fake.on("POST", "/user/api/monitors/m1/pause", Reply::empty().after(300ms));
        f.fake.on("POST", "/user/api/monitors/m5/run", Reply::empty().after(100ms));

        auto first = model.togglePause(model.monitors().at(0));
        auto second = model.runCheck(model.monitors().at(2));
        // Both ids are marked busy at once, before either answer arrives.
        QCOMPARE(model.performingActions(), (QSet<QString>{"m1", "m5"}));
        QTRY_COMPARE(model.performingActions(), QSet<QString>{"m1"});
        QTRY_VERIFY(model.performingActions().isEmpty());
        // The five requests are one load, two actions and one re-read per action.
        QCOMPARE(f.fake.requestCount(), 1 + 4); // the load, two actions, two re-reads
    }

    void aFailedActionShowsTheAlertAndFreesTheMonitor()
    {
        MonitorsFixture f;
        StatusPageMonitorsViewModel model("p1", &f.api);
        model.loadMonitors();
        QTRY_VERIFY(!model.isLoading());
        const Monitor before = model.monitors().first();
        // The pause fails with status 500, so the model never sends the re-read.
        f.fake.on("POST", "/user/api/monitors/m1/pause", Reply::json("{}", 500));
        f.fake.clearRequests();

        runTask(model.togglePause(before));
        QCOMPARE(f.requestLines(), QStringList{"POST /user/api/monitors/m1/pause"}); // no re-read
        QVERIFY(model.showErrorAlert());
        QCOMPARE(model.errorMessage(), QStringLiteral("Server returned HTTP status code 500."));
        QVERIFY(model.performingActions().isEmpty());
        // The row is left exactly as it was before the failed action.
        QCOMPARE(model.monitors().first(), before);

        // Dismissing lowers only the alert flag; the message stays until a later failure replaces
        // it.
        model.dismissErrorAlert();
        QVERIFY(!model.showErrorAlert());
        QCOMPARE(model.errorMessage(), QStringLiteral("Server returned HTTP status code 500.")); // kept

        // With the stored key gone, the next action fails on the missing key, and errorMessage
        // then holds that latest failure.
        f.store.setStoredKey(std::nullopt);
        runTask(model.runCheck(before));
        QCOMPARE(model.errorMessage(), QStringLiteral("API key is missing."));
    }

    // Three re-reads that leave nothing to patch: a failing status, m1 now on page p2, and m1 with
    // no page at all.
    void aReReadThatFailsOrLostTheMonitorChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::newRow("the re-read fails") << QByteArray("{}") << 502;
        QTest::newRow("the monitor moved to another page")
            << QByteArray(R"({"data": [{"id": "m1", "name": "Moved", "status_page_id": "p2"}]})") << 200;
        QTest::newRow("the monitor lost its page")
            << QByteArray(R"({"data": [{"id": "m1", "name": "Orphan"}]})") << 200;
    }

    void aReReadThatFailsOrLostTheMonitorChangesNothing()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        MonitorsFixture f;
        StatusPageMonitorsViewModel model("p1", &f.api);
        model.loadMonitors();
        QTRY_VERIFY(!model.isLoading());
        const QList<Monitor> before = model.monitors();
        // Reply::raw sends the bytes as given, with the row's status and a JSON content type, so a
        // 200 answer reaches the model's parsing.
        f.fake.on("GET", "/user/api/v1/monitors", Reply::raw(answer, status, "application/json"));

        // The pause itself succeeds; only the re-read is spoiled, and the checks below require
        // that the model drops that result silently, with no alert, no message and no load error.
        runTask(model.togglePause(before.first()));
        QCOMPARE(model.monitors(), before);
        QVERIFY(!model.showErrorAlert());
        QVERIFY(!model.errorMessage());
        QVERIFY(!model.error());
        QVERIFY(model.performingActions().isEmpty());
    }

    void aPatchReplacesOnlyTheFirstElementWithItsId()
    {
        MonitorsFixture f;
        // Two records share the id d, so that the test can show which one a patch hits.
        f.fake.on("GET", "/user/api/v1/monitors", Reply::json(R"({"data": [
            {"id": "a", "name": "A", "status_page_id": "p1"},
            {"id": "d", "name": "First", "status_page_id": "p1"},
            {"id": "d", "name": "Second", "status_page_id": "p1"}]})"));
        StatusPageMonitorsViewModel model("p1", &f.api);
        model.loadMonitors();
        QTRY_VERIFY(!model.isLoading());

        Monitor updated = model.monitors().at(1);
        updated.name = "Patched";
        updated.statusPageId = "p9"; // not looked at
        // replaceMonitor matches by id alone and patches the first match in list order.
        model.replaceMonitor(updated);
        QCOMPARE(model.monitors().at(1).name, QStringLiteral("Patched"));
        QCOMPARE(model.monitors().at(2).name, QStringLiteral("Second"));

        Monitor stranger;
        stranger.id = "zz";
        const QList<Monitor> before = model.monitors();
        // An id that no row has leaves the list untouched.
        model.replaceMonitor(stranger);
        QCOMPARE(model.monitors(), before);
    }

    void aModelDeletedMidRequestIsNotWrittenTo()
    {
        MonitorsFixture f;
        // The 100 ms delay keeps both the load and the action unanswered when the model is
        // deleted.
        f.fake.setDefaultDelay(100ms);
        auto* model = new StatusPageMonitorsViewModel("p1", &f.api);
        // The QPointer becomes null once the model is destroyed, which the last check confirms.
        QPointer<StatusPageMonitorsViewModel> guard(model);
        model->loadMonitors();
        Monitor m;
        m.id = "m1";
        // The returned action object is kept alive past the model's deletion.
        auto action = model->togglePause(m);
        delete model;
        // The two requests are the load and the pause.
        QTRY_COMPARE(f.fake.requestCount(), 2);
        // The wait is longer than the delay, so both answers arrive after deletion; the test
        // passes only if nothing crashes or writes to the freed model.
        QTest::qWait(250); // the answers arrive into nothing
        QVERIFY(!guard);
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(StatusPageMonitorsViewModelTest)
#include "StatusPageMonitorsViewModelTest.moc"
