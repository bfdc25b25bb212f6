// The monitor detail screen's rules against the fake service: each action's requests, the
// unfiltered re-read that replaces the screen's copy and reaches the tab, and the alert.
#include "MonitorDetailController.h"
#include "MonitorsFixture.h"
#include "TaskRunner.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Reply = FakeService::Reply;
using Action = MonitorDetailController::DetailAction;

// Lets the action enum serve as a QTest column and travel through QFETCH.
Q_DECLARE_METATYPE(Action)

namespace {

// Fetches the whole monitor list from the fixture's fake service, blocking on the task with
// runTask. It returns the monitor with the given id, or a default Monitor when none matches.
Monitor readMonitor(MonitorsFixture& f, const QString& id)
{
    for (const Monitor& monitor : runTask(f.api.fetchMonitors())) {
        if (monitor.id == id)
            return monitor;
    }
    return {};
}

} // namespace

// Each slot builds its own MonitorsFixture, so routes, delays and recorded requests never carry
// over between slots.
class MonitorDetailControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names the request the action must send given the monitor's state: pause for the
    // running m1, resume for the paused m3, and run for m5. pausedAfter and buttonAfter describe
    // what the re-read record must show.
    void eachActionSendsItsRequestAndHandsTheFreshRecordOn_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("pausedAfter");
        QTest::addColumn<QString>("buttonAfter");
        QTest::newRow("pause a running monitor") << "m1" << Action::pauseResume << "POST /user/api/monitors/m1/pause" << true << "Resume Monitor";
        QTest::newRow("resume a paused monitor") << "m3" << Action::pauseResume << "POST /user/api/monitors/m3/resume" << false << "Pause Monitor";
        QTest::newRow("run a check") << "m5" << Action::checkNow << "POST /user/api/monitors/m5/run" << false << "Pause Monitor";
    }

    void eachActionSendsItsRequestAndHandsTheFreshRecordOn()
    {
        QFETCH(QString, id);
        QFETCH(Action, action);
        QFETCH(QString, request);
        QFETCH(bool, pausedAfter);
        QFETCH(QString, buttonAfter);
        MonitorsFixture f;
        // The controller starts from a copy read at this point. The rename after it changes only
        // the fake service, so a name of Renamed afterwards can only come from the re-read.
        MonitorDetailController detail(readMonitor(f, id), &f.api);
        f.changeMonitor(id, "name", "Renamed");
        // Clearing the requests here leaves only the action's own requests to compare.
        f.fake.clearRequests();
        QSignalSpy updated(&detail, &MonitorDetailController::monitorUpdated);

        detail.performAction(action);
        QVERIFY(detail.actionInProgress());
        // A second call while the first is in flight must send nothing, which the two-entry
        // request list below confirms.
        detail.performAction(action); // one at a time
        QTRY_VERIFY(!detail.actionInProgress());
        // The action is followed by a single unfiltered GET of all monitors.
        QCOMPARE(f.requestLines(), (QStringList{request, "GET /user/api/v1/monitors"}));
        QCOMPARE(detail.currentMonitor().name, QStringLiteral("Renamed"));
        QCOMPARE(detail.currentMonitor().isPaused, pausedAfter);
        QCOMPARE(detail.pauseResumeText(), buttonAfter);
        QCOMPARE(updated.count(), 1);
        // The signal carries the same record the controller now holds.
        QCOMPARE(updated.first().first().value<Monitor>(), detail.currentMonitor());
        QVERIFY(!detail.showErrorAlert());
    }

    // The monitor moves to page p2 on the service, yet the re-read still finds it, so the fetch is
    // not narrowed to the monitor's original page.
    void theReReadIsNotFilteredByPage()
    {
        MonitorsFixture f;
        MonitorDetailController detail(readMonitor(f, "m1"), &f.api);
        f.changeMonitor("m1", "status_page_id", "p2");
        QSignalSpy updated(&detail, &MonitorDetailController::monitorUpdated);
        detail.performAction(Action::checkNow);
        QTRY_COMPARE(updated.count(), 1);
        QCOMPARE(detail.currentMonitor().statusPageId, QStringLiteral("p2"));
    }

    void aReReadWithoutTheMonitorChangesNothing()
    {
        MonitorsFixture f;
        const Monitor before = readMonitor(f, "m1");
        MonitorDetailController detail(before, &f.api);
        // The re-read answers with an empty data list, so m1 is not found. The screen keeps its
        // copy, emits nothing and shows no alert.
        f.fake.on("GET", "/user/api/v1/monitors", Reply::json(R"({"data": []})"));
        QSignalSpy updated(&detail, &MonitorDetailController::monitorUpdated);
        detail.performAction(Action::pauseResume);
        QTRY_VERIFY(!detail.actionInProgress());
        QCOMPARE(detail.currentMonitor(), before);
        QCOMPARE(updated.count(), 0);
        QVERIFY(!detail.showErrorAlert());
    }

    // requests counts the requests that reached the fake: 1 when the POST fails and nothing
    // follows, 2 when the POST succeeds and the GET then fails.
    void failuresOfTheActionOrTheReReadShowTheAlert_data()
    {
        QTest::addColumn<QByteArray>("failingMethod");
        QTest::addColumn<QByteArray>("failingPath");
        QTest::addColumn<int>("requests");
        QTest::newRow("the action fails") << QByteArray("POST") << QByteArray("/user/api/monitors/m1/pause") << 1;
        QTest::newRow("the re-read fails after the action went through")
            << QByteArray("GET") << QByteArray("/user/api/v1/monitors") << 2;
    }

    void failuresOfTheActionOrTheReReadShowTheAlert()
    {
        QFETCH(QByteArray, failingMethod);
        QFETCH(QByteArray, failingPath);
        QFETCH(int, requests);
        MonitorsFixture f;
        const Monitor before = readMonitor(f, "m1");
        f.fake.clearRequests();
        // The failing route answers HTTP 500 with an empty object, and the controller reports that
        // as the error text checked below.
        f.fake.on(failingMethod, failingPath, Reply::json("{}", 500));
        MonitorDetailController detail(before, &f.api);
        QSignalSpy updated(&detail, &MonitorDetailController::monitorUpdated);

        detail.performAction(Action::pauseResume);
        QTRY_VERIFY(!detail.actionInProgress());
        QCOMPARE(f.fake.requestCount(), requests);
        QVERIFY(detail.showErrorAlert());
        QCOMPARE(detail.actionError(), QStringLiteral("Server returned HTTP status code 500."));
        // Either failure leaves the copy untouched and emits no update.
        QCOMPARE(detail.currentMonitor(), before);
        QCOMPARE(updated.count(), 0);

        // Dismissing the alert clears both the flag and the error text.
        detail.dismissErrorAlert();
        QVERIFY(!detail.showErrorAlert());
        QVERIFY(!detail.actionError());
    }

    // With a 100 ms delay, the action is still in flight when the controller is released. The
    // guard shows the object lives on until the action and its re-read finish and the paused
    // record is handed on once, and only then is it deleted. An idle controller is deleted after
    // release too, but not at once, hence the QTRY wait.
    void aReleasedControllerFinishesItsActionThenGoes()
    {
        MonitorsFixture f;
        f.fake.setDefaultDelay(100ms);
        auto* detail = new MonitorDetailController(readMonitor(f, "m1"), &f.api);
        QPointer<MonitorDetailController> guard(detail);
        QList<Monitor> handedOn;
        connect(detail, &MonitorDetailController::monitorUpdated, this,
                [&handedOn](const Monitor& m) { handedOn << m; });
        detail->performAction(Action::pauseResume);
        detail->release(); // the screen closed
        QVERIFY(guard);
        QTRY_VERIFY(!guard);
        QCOMPARE(handedOn.size(), 1);
        QVERIFY(handedOn.first().isPaused);

        auto* idle = new MonitorDetailController(Monitor{}, &f.api);
        QPointer<MonitorDetailController> idleGuard(idle);
        idle->release();
        QTRY_VERIFY(!idleGuard);
    }

    // An interval of 0 still reads as 0s, and the config date follows the given locale's short
    // date format. A default Monitor gives no interval text, no address row and no config text.
    void detailTexts()
    {
        Monitor m;
        m.url = "https://example.com/health";
        m.intervalSeconds = 0;
        m.configUpdatedAt = QDateTime(QDate(2025, 3, 5), QTime(12, 0), Qt::UTC);
        // nullptr is enough for the API here because no action runs.
        MonitorDetailController detail(m, nullptr);
        QCOMPARE(detail.intervalText(), QStringLiteral("0s"));
        QCOMPARE(detail.addressRow()->link, QUrl("https://example.com/health"));
        QCOMPARE(detail.configUpdatedText(QLocale(QLocale::English, QLocale::UnitedStates)),
                 QLocale(QLocale::English, QLocale::UnitedStates).toString(QDate(2025, 3, 5), QLocale::ShortFormat));

        MonitorDetailController bare(Monitor{}, nullptr);
        QVERIFY(!bare.intervalText());
        QVERIFY(!bare.addressRow());
        QVERIFY(!bare.configUpdatedText());
    }

    // row says whether an address row appears, and link says whether the row carries a clickable
    // URL. Only http and https get a link, other parsable text shows as plain text, and unparsable
    // or empty text shows no row.
    void onlyWebAddressesBecomeLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("row");
        QTest::addColumn<bool>("link");
        QTest::newRow("https is a link") << "https://example.com" << true << true;
        QTest::newRow("http is a link") << "http://example.com:8080/x" << true << true;
        QTest::newRow("a tcp target is plain text") << "tcp://db.internal:5432" << true << false;
        QTest::newRow("a file address is plain text") << "file:///etc/passwd" << true << false;
        QTest::newRow("a host and port is plain text") << "db.internal:5432" << true << false;
        QTest::newRow("text that does not parse shows no row") << "http://exa mple.com" << false << false;
        QTest::newRow("an empty address shows no row") << "" << false << false;
    }

    void onlyWebAddressesBecomeLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, row);
        QFETCH(bool, link);
        Monitor m;
        m.url = url;
        MonitorDetailController detail(m, nullptr);
        const auto address = detail.addressRow();
        QCOMPARE(bool(address), row);
        if (address) {
            // The row text is the address exactly as stored, whether or not it is a link.
            QCOMPARE(address->text, url);
            QCOMPARE(bool(address->link), link);
        }
    }
};

QTEST_MAIN(MonitorDetailControllerTest)
#include "MonitorDetailControllerTest.moc"
