// A row's metrics panel against the fake service: when the 24-hour window is read, what the
// panel shows after each outcome, and how the chart's selection behaves.
#include "MonitorRowController.h"
#include "MonitorsFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Reply = FakeService::Reply;
using PanelState = MonitorRowController::PanelState;

namespace {

// This is the window the fake server hands out for a monitor. Its average of 245 is checked
// through metrics(), and its five latency samples give indexes 0 to 4 for the selection tests.
const QJsonObject window{{"avg_ms", 245}, {"uptime_percentage", 99.95}, {"latency", QJsonArray{100, 200, 150, 120, 90}}};

} // namespace

class MonitorRowControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opening the panel sends one GET for m1 over a 24h range and moves the panel from loading to
    // data. Closing it shows the compact badges. Neither reopening nor a new monitor value reads
    // the window again.
    void openingThePanelReadsTheWindowOnceAndKeepsIt()
    {
        MonitorsFixture f;
        f.fake.setAccount(QJsonObject{{"metrics", QJsonObject{{"m1", window}, {"m2", window}}}});
        MonitorRowController row(monitorM1(), &f.api);
        QVERIFY(!row.showingMetrics());
        QCOMPARE(row.latencyButtonText(), QStringLiteral("Show latency graph"));

        row.toggleMetrics();
        QVERIFY(row.showingMetrics());
        QVERIFY(row.isLoadingMetrics());
        QCOMPARE(row.panelState(), PanelState::loading);
        QCOMPARE(row.latencyButtonText(), QStringLiteral("Hide latency graph"));
        QTRY_VERIFY(!row.isLoadingMetrics());
        QCOMPARE(row.panelState(), PanelState::data);
        QCOMPARE(row.metrics()->avgMs, 245.0);
        QCOMPARE(f.requestLines(), QStringList{"GET /user/api/monitors/metrics?ids=m1&range=24h"});
        QVERIFY(!row.showsCompactBadges());

        row.toggleMetrics();
        QVERIFY(row.showsCompactBadges());
        row.toggleMetrics();
        // The lambda builds a paused copy of m1, after which the pause button offers Resume with
        // the play symbol. The 50 ms wait gives any stray request time to reach the fake before
        // the count is taken.
        row.setMonitor([] { Monitor m = monitorM1(); m.isPaused = true; return m; }());
        QTest::qWait(50);
        QCOMPARE(f.fake.requestCount(), 1); // reopening and a newer monitor value read nothing
        QCOMPARE(row.panelState(), PanelState::data);
        QCOMPARE(row.pauseResumeText(), QStringLiteral("Resume"));
        QCOMPARE(row.pauseResumeSymbol(), QStringLiteral("play.fill"));
    }

    // Each reply leaves the row without a window. The cases are a metrics map lacking m1, an empty
    // metrics object, HTTP 500, and an entry that is a number rather than an object. That last
    // case's message is not pinned.
    void aLoadWithoutAWindowShowsWhyAndLoadsAgain_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("no entry for the monitor")
            << Reply::json(R"({"data": {"metrics": {"m2": {}}}})") << "The server returned no metrics for this monitor.";
        QTest::newRow("an empty answer") << Reply::json(R"({"metrics": {}})") << "The server returned no metrics for this monitor.";
        QTest::newRow("a failed request") << Reply::json("{}", 500) << "Server returned HTTP status code 500.";
        QTest::newRow("an unreadable answer") << Reply::json(R"({"metrics": {"m1": 3}})") << "";
    }

    void aLoadWithoutAWindowShowsWhyAndLoadsAgain()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, text);
        MonitorsFixture f;
        f.fake.on("GET", "/user/api/monitors/metrics", reply);
        MonitorRowController row(monitorM1(), &f.api);
        row.toggleMetrics();
        QTRY_VERIFY(!row.isLoadingMetrics());
        QCOMPARE(row.panelState(), PanelState::noData);
        QVERIFY(!row.metrics());
        QVERIFY(!row.noDataText().isEmpty());
        // An empty expected text accepts any message, as long as it is non-empty.
        if (!text.isEmpty())
            QCOMPARE(row.noDataText(), text);

        // Closing and reopening reads again, and so does "Retry".
        row.toggleMetrics();
        row.toggleMetrics();
        QTRY_COMPARE(f.fake.requestCount(), 2);
        QTRY_VERIFY(!row.isLoadingMetrics());
        // The fake now holds a window and drops the failing route, so the explicit reload below
        // succeeds.
        f.fake.setAccount(QJsonObject{{"metrics", QJsonObject{{"m1", window}}}});
        f.fake.clearRoutes();
        row.loadMetrics();
        // The error is reset as soon as loadMetrics starts, before any reply arrives.
        QVERIFY(!row.metricsLoadError()); // cleared as the load starts
        QTRY_COMPARE(row.panelState(), PanelState::data);
    }

    // A window already read survives a failed reload: the metrics stay set and the panel stays in
    // data.
    void aFailedRetryKeepsAWindowAlreadyRead()
    {
        MonitorsFixture f;
        f.fake.setAccount(QJsonObject{{"metrics", QJsonObject{{"m1", window}}}});
        MonitorRowController row(monitorM1(), &f.api);
        row.toggleMetrics();
        QTRY_COMPARE(row.panelState(), PanelState::data);
        f.fake.on("GET", "/user/api/monitors/metrics", Reply::json("{}", 500));
        row.loadMetrics();
        QTRY_VERIFY(!row.isLoadingMetrics());
        QVERIFY(row.metrics());
        QCOMPARE(row.panelState(), PanelState::data);
    }

    void withoutALoadTheGeneralTextShows()
    {
        // Without a service or any load attempt, the general text shows instead of a server
        // reason.
        MonitorRowController row(monitorM1(), nullptr);
        QCOMPARE(row.noDataText(), QStringLiteral("No metrics are available for this monitor."));
    }

    void aResultArrivingAfterClosingIsShownOnReopening()
    {
        MonitorsFixture f;
        f.fake.setAccount(QJsonObject{{"metrics", QJsonObject{{"m1", window}}}});
        // The 100 ms delay keeps the request in flight while the panel is closed again.
        f.fake.setDefaultDelay(100ms);
        MonitorRowController row(monitorM1(), &f.api);
        row.toggleMetrics();
        row.toggleMetrics(); // the row's button is disabled meanwhile; the rule still holds
        QTRY_VERIFY(!row.isLoadingMetrics());
        // The late result is still stored, so the closed row shows compact badges.
        QVERIFY(row.metrics());
        QVERIFY(row.showsCompactBadges());
    }

    void theSelectionStaysUntilTheSeriesIsEmpty()
    {
        MonitorsFixture f;
        f.fake.setAccount(QJsonObject{{"metrics", QJsonObject{{"m1", window}}}});
        MonitorRowController row(monitorM1(), &f.api);
        QSignalSpy selection(&row, &MonitorRowController::selectionChanged);
        row.toggleMetrics();
        QTRY_COMPARE(row.panelState(), PanelState::data);

        // An x of 2.5 is a tie between points 2 and 3 and picks the lower index, 2. The selection
        // survives closing and reopening, and 40 clamps to the last index, 4. The spy sees only
        // these two changes, so toggling the panel emits no selection change.
        row.selectNearestLatencyPoint(2.5);
        QCOMPARE(row.selectedLatencyIndex(), 2);
        row.toggleMetrics();
        row.toggleMetrics();
        QCOMPARE(row.selectedLatencyIndex(), 2);
        row.selectNearestLatencyPoint(40);
        QCOMPARE(row.selectedLatencyIndex(), 4);
        QCOMPARE(selection.count(), 2);
    }

    void aRowDeletedWhileLoadingIsNotWrittenTo()
    {
        MonitorsFixture f;
        // The wait outlasts the 100 ms delay, so the reply comes back after the row is deleted.
        // The test requires that this neither crashes nor sends another request.
        f.fake.setDefaultDelay(100ms);
        auto* row = new MonitorRowController(monitorM1(), &f.api);
        row->toggleMetrics();
        delete row;
        QTest::qWait(250);
        QCOMPARE(f.fake.requestCount(), 1);
    }
};

QTEST_MAIN(MonitorRowControllerTest)
#include "MonitorRowControllerTest.moc"
