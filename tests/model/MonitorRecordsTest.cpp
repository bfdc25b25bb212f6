/*
 * Tests decoding of Monitor, of a single metrics window, of the metrics map keyed by monitor id,
 * and of MonitorWithMetrics. A monitor's status is derived from enabled and state, and a wrong
 * type or a missing name refuses the record. Inside a window, a member that does not read becomes
 * absent instead of failing, but the window itself must be an object. Whether a null window is
 * refused or absent depends on the record that holds it. Every fixture is read through
 * JsonFixture's round trip into the reading layer.
 */
#include "JsonFixture.h"

#include "Monitor.h"
#include "MonitorMetricsResponse.h"
#include "MonitorMetricsWindow.h"
#include "MonitorWithMetrics.h"
#include "RecordReader.h"

#include <QTest>

// Registers the two enums with Qt's meta-type system so they can serve as QTest data columns.
Q_DECLARE_METATYPE(Monitor::MonitorStatus)
Q_DECLARE_METATYPE(Monitor::MonitorType)

// Monitors and their metrics.
class MonitorRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Rules from the rows: enabled false gives paused and isPaused whatever the state holds, even
    // a non-text state. Otherwise the state is matched without regard to case against up or
    // operational, partial or partial-outage, down, and paused; anything else is unknown,
    // including padding, an underscore, an empty text or no state. A paused state on an enabled
    // monitor sets the status but not isPaused, and a null enabled counts as enabled.
    void status_data()
    {
        QTest::addColumn<QString>("members");
        QTest::addColumn<Monitor::MonitorStatus>("status");
        QTest::addColumn<bool>("isPaused");
        using S = Monitor::MonitorStatus;
        QTest::newRow("disabled is paused whatever the state says") << R"("enabled":false,"state":"up")" << S::paused << true;
        QTest::newRow("disabled ignores a state that is not text") << R"("enabled":false,"state":7)" << S::paused << true;
        QTest::newRow("disabled without state is paused") << R"("enabled":false)" << S::paused << true;
        QTest::newRow("state up in mixed case is operational") << R"("enabled":true,"state":"uP")" << S::operational << false;
        QTest::newRow("capitalised Operational is operational") << R"("state":"Operational")" << S::operational << false;
        QTest::newRow("PARTIAL-OUTAGE is degraded") << R"("state":"PARTIAL-OUTAGE")" << S::degraded << false;
        QTest::newRow("partial is degraded") << R"("state":"partial")" << S::degraded << false;
        QTest::newRow("down is down") << R"("state":"Down")" << S::down << false;
        QTest::newRow("an enabled monitor's paused state is paused but not isPaused") << R"("enabled":true,"state":"PAUSED")" << S::paused << false;
        QTest::newRow("a padded state is unknown") << R"("state":" up")" << S::unknown << false;
        QTest::newRow("partial_outage with an underscore is unknown") << R"("state":"partial_outage")" << S::unknown << false;
        QTest::newRow("major-outage is unknown") << R"("state":"major-outage")" << S::unknown << false;
        QTest::newRow("an empty state is unknown") << R"("state":"")" << S::unknown << false;
        QTest::newRow("no state is unknown") << R"("enabled":true)" << S::unknown << false;
        QTest::newRow("null enabled counts as enabled") << R"("enabled":null,"state":"up")" << S::operational << false;
    }
    void status()
    {
        QFETCH(QString, members);
        QFETCH(Monitor::MonitorStatus, status);
        QFETCH(bool, isPaused);
        const QByteArray text = R"({"id":"m","name":"API",)" + members.toUtf8() + "}";
        const Monitor monitor = decodeJson<Monitor>(json(text.constData()));
        QCOMPARE(monitor.status, status);
        QCOMPARE(monitor.isPaused, isPaused);
    }

    // Each fixture is wrapped in a list, so the refusal must come from inside an element. The
    // first row differs from the disabled row above only in enabled, since a non-text state is
    // skipped only when the monitor is disabled. The type must match a lower-case name exactly.
    void refused_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("enabled with a state that is not text") << R"({"id":"m","name":"n","state":1})";
        QTest::newRow("a type in capitals") << R"({"id":"m","name":"n","type":"HTTP"})";
        QTest::newRow("a type outside the seven") << R"({"id":"m","name":"n","type":"ping"})";
        QTest::newRow("a numeric type") << R"({"id":"m","name":"n","type":1})";
        QTest::newRow("no name") << R"({"id":"m"})";
        QTest::newRow("enabled given as text") << R"({"id":"m","name":"n","enabled":"false"})";
        QTest::newRow("a fractional interval") << R"({"id":"m","name":"n","interval_seconds":1.5})";
        QTest::newRow("a fractional id") << R"({"id":1.5,"name":"n"})";
    }
    void refused()
    {
        QFETCH(QString, fixture);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<QList<Monitor>>(QJsonArray{json(fixture.toUtf8().constData())}));
    }

    // id 42 becomes "42". target fills url while the url member is ignored, and updated_at fills
    // configUpdatedAt. Any field left unset in expected must decode to its default for the
    // comparison to hold, last_check_time and created_at included.
    void readsEveryField()
    {
        const Monitor monitor = decodeJson<Monitor>(json(R"({"id":42,"type":"site","name":"Web","target":"https://x.test",)"
                                                         R"("url":"https://ignored.test","updated_at":"2025-03-01T14:30:00Z",)"
                                                         R"("last_check_time":"2025-03-01T14:30:00Z","created_at":"2025-01-01T00:00:00Z",)"
                                                         R"("interval_seconds":60,"status_page_id":"p1","state":"up"})"));
        Monitor expected;
        expected.id = QStringLiteral("42");
        expected.type = Monitor::MonitorType::site;
        expected.name = QStringLiteral("Web");
        expected.url = QStringLiteral("https://x.test");
        expected.status = Monitor::MonitorStatus::operational;
        expected.configUpdatedAt = utc("2025-03-01T14:30:00Z");
        expected.intervalSeconds = 60;
        expected.statusPageId = QStringLiteral("p1");
        QCOMPARE(monitor, expected);
    }

    // Both a missing type and a null one fall back to custom instead of being refused.
    void absentTypeIsCustom()
    {
        QCOMPARE(decodeJson<Monitor>(json(R"({"id":"m","name":"n"})")).type, Monitor::MonitorType::custom);
        QCOMPARE(decodeJson<Monitor>(json(R"({"id":"m","name":"n","type":null})")).type, Monitor::MonitorType::custom);
    }

    // A text trend is kept verbatim. A number is read by its sign with a band of ±0.001, bounds
    // included: 0.5 is up, -2 is down, and -0.0005, 0.001 and -0.001 are stable. A flag, a list or
    // null leave the trend absent without refusing the window.
    void trend_data()
    {
        QTest::addColumn<QJsonValue>("member");
        QTest::addColumn<std::optional<QString>>("trend");
        QTest::newRow("a text is kept, even one spelling a number") << QJsonValue("0.5") << std::optional<QString>("0.5");
        QTest::newRow("0.5 is up") << QJsonValue(0.5) << std::optional<QString>("up");
        QTest::newRow("-2 is down") << QJsonValue(-2) << std::optional<QString>("down");
        QTest::newRow("-0.0005 is stable") << QJsonValue(-0.0005) << std::optional<QString>("stable");
        QTest::newRow("exactly 0.001 is stable") << QJsonValue(0.001) << std::optional<QString>("stable");
        QTest::newRow("exactly -0.001 is stable") << QJsonValue(-0.001) << std::optional<QString>("stable");
        QTest::newRow("a flag is absent") << QJsonValue(true) << std::optional<QString>();
        QTest::newRow("a list is absent") << QJsonValue(QJsonArray{1}) << std::optional<QString>();
        QTest::newRow("null is absent") << QJsonValue(QJsonValue::Null) << std::optional<QString>();
    }
    void trend()
    {
        QFETCH(QJsonValue, member);
        QFETCH(std::optional<QString>, trend);
        const MonitorMetricsWindow window = decodeJson<MonitorMetricsWindow>(QJsonObject{{"response_time_trend", member}});
        QCOMPARE(window.responseTimeTrend, trend);
    }

    // Members that do not read are dropped instead of refusing the window: avg_ms as text, a null
    // change, a latency list holding 2.5, latency points holding 1.5, and apdex_change as text.
    // The region row keeps updated as the text sent and avg_ms as 3.0.
    void windowDropsWhatDoesNotRead()
    {
        const MonitorMetricsWindow window = decodeJson<MonitorMetricsWindow>(json(
            R"({"avg_ms":"12","uptime_percentage":99.9,"uptime_trend":"up","response_time_change":null,)"
            R"("state":5,"updated":"2025-03-01","latency":[1,2.5],)"
            R"("latency_points":[{"value":5,"timestamp":"2025-03-01T14:30:00Z"},{"value":1.5,"timestamp":"2025-03-01T14:31:00Z"}],)"
            R"("region_states":[{"region_id":"eu","status":"up","avg_ms":3,"updated":"2025-03-01T14:30:00Z"}],)"
            R"("apdex":0.9,"apdex_change":"x"})"));
        MonitorMetricsWindow expected;
        expected.uptimePercentage = 99.9;
        expected.uptimeTrend = QStringLiteral("up");
        expected.regionStates = QList<RegionState>{{"eu", std::nullopt, "up", QStringLiteral("2025-03-01T14:30:00Z"), 3.0}};
        expected.apdex = 0.9;
        QCOMPARE(window, expected);
    }

    // A list is all or nothing: an empty list is present and empty, one good point gives a
    // one-point list, and one region row whose updated is a number drops the whole region list.
    void windowListsReadWhenEveryElementReads()
    {
        const MonitorMetricsWindow window = decodeJson<MonitorMetricsWindow>(json(
            R"({"latency":[],"latency_points":[{"value":5,"timestamp":"2025-03-01T14:30:00Z"}],)"
            R"("region_states":[{"region_id":"eu","status":"up","avg_ms":3,"updated":1}]})"));
        QCOMPARE(window.latency, std::optional<QList<qint64>>(QList<qint64>{}));
        QCOMPARE(window.latencyPoints, std::optional<QList<LatencyPoint>>(QList<LatencyPoint>{{5, utc("2025-03-01T14:30:00Z")}}));
        QCOMPARE(window.regionStates, std::nullopt); // one row's numeric "updated" drops them all
    }

    // A window sent as text is refused on its own. Inside the metrics map, a text or null window
    // refuses the whole response, unlike MonitorWithMetrics, where a null window is absent.
    void windowMustBeAnObject()
    {
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<MonitorMetricsWindow>(QJsonValue("x")));
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 decodeJson<MonitorMetricsResponse>(json(R"({"metrics":{"m1":{},"m2":"x"}})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<MonitorMetricsResponse>(json(R"({"metrics":{"m1":null}})")));
    }

    // Keys are kept exactly as sent, case included. An empty map reads, while metrics as a list or
    // no metrics member at all refuses the response.
    void metricsMapKeepsMonitorIdsAsSent()
    {
        const MonitorMetricsResponse response =
            decodeJson<MonitorMetricsResponse>(json(R"({"metrics":{"mon_a":{"avg_ms":1},"MON_B":{}}})"));
        QCOMPARE(response.metrics.size(), 2);
        QCOMPARE(response.metrics.value(QStringLiteral("mon_a")).avgMs, 1.0);
        QVERIFY(response.metrics.contains(QStringLiteral("MON_B")));
        QVERIFY(decodeJson<MonitorMetricsResponse>(json(R"({"metrics":{}})")).metrics.isEmpty());
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<MonitorMetricsResponse>(json(R"({"metrics":[]})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<MonitorMetricsResponse>(json(R"({})")));
    }

    // Unlike Monitor, this record refuses a numeric id, and it requires a metrics object. Inside
    // that object a null window reads as absent, while a text window refuses the record.
    void monitorWithMetrics_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("readable");
        QTest::newRow("metrics without windows reads four absent windows") << R"({"id":"m","name":"n","metrics":{}})" << true;
        QTest::newRow("missing metrics is refused") << R"({"id":"m","name":"n"})" << false;
        QTest::newRow("a numeric id is refused") << R"({"id":1,"name":"n","metrics":{}})" << false;
        QTest::newRow("a null window is absent") << R"({"id":"m","name":"n","metrics":{"1h":null}})" << true;
        QTest::newRow("a text window is refused") << R"({"id":"m","name":"n","metrics":{"24h":"x"}})" << false;
    }
    void monitorWithMetrics()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, readable);
        try {
            const auto list = decodeJson<QList<MonitorWithMetrics>>(QJsonArray{json(fixture.toUtf8().constData())});
            QVERIFY(readable);
            // Each readable row has no window that holds data, so its metrics must equal four
            // absent windows.
            QCOMPARE(list.first().metrics, MonitorMetricsWindows{});
        } catch (const DecodingError& error) {
            QVERIFY2(!readable, qPrintable(error.description()));
        }
    }

    // The 24h and 30d keys fill the matching windows. An empty object still yields a present
    // window, and the 1h key that was not sent stays absent.
    void monitorWithMetricsReadsItsWindows()
    {
        const MonitorWithMetrics monitor = decodeJson<MonitorWithMetrics>(
            json(R"({"id":"m","name":"n","component_id":"c1","target":"t","metrics":{"24h":{"apdex":1},"30d":{}}})"));
        QCOMPARE(monitor.componentId, QStringLiteral("c1"));
        QCOMPARE(monitor.metrics.twentyFourHours->apdex, 1.0);
        QVERIFY(monitor.metrics.thirtyDays.has_value());
        QVERIFY(!monitor.metrics.oneHour.has_value());
    }
};

QTEST_GUILESS_MAIN(MonitorRecordsTest)
#include "MonitorRecordsTest.moc"
