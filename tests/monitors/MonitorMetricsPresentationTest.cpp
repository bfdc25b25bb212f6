// The look of a monitor's metrics as tables: formatting, thresholds, trends, regions, the latency
// series and how a pointer position picks a point.
#include "MonitorLook.h"
#include "MonitorMetricsPresentation.h"

#include <QTest>

#include <limits>

#include <clocale>

using namespace MonitorMetricsPresentation;
using Status = Monitor::MonitorStatus;

// Registering these types lets them serve as QTest data columns: addColumn and QFETCH need a
// metatype for each type carried in a _data table below.
Q_DECLARE_METATYPE(Tint)
Q_DECLARE_METATYPE(Status)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(LatencyChartRanges)

namespace {

// Each helper sets one field and leaves the rest of the window at its defaults, so the functions
// under test see a single metric; averageResponse relies on this when it expects no uptime or
// trend badge.
MonitorMetricsWindow withAverage(double ms)
{
    MonitorMetricsWindow w;
    w.avgMs = ms;
    return w;
}

MonitorMetricsWindow withUptime(double percent)
{
    MonitorMetricsWindow w;
    w.uptimePercentage = percent;
    return w;
}

// Point i has index i, value 100 + i and no timestamp, so for a count of 5 the values run 100 to
// 104 and each index equals its list position, which the expected indexes in nearestPoint assume.
QList<LatencyDataPoint> plainSeries(int count)
{
    QList<LatencyDataPoint> series;
    for (int i = 0; i < count; ++i)
        series.append({i, 100 + i, std::nullopt});
    return series;
}

} // namespace

class MonitorMetricsPresentationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs one status with the symbol name, tint and word that the three look functions
    // must all return for it.
    void statusLook_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<Tint>("colour");
        QTest::addColumn<QString>("word");
        QTest::newRow("operational is a green check") << Status::operational << "checkmark.circle.fill" << Tint::green << "Operational";
        QTest::newRow("degraded is an orange triangle") << Status::degraded << "exclamationmark.triangle.fill" << Tint::orange << "Degraded";
        QTest::newRow("down is a red cross") << Status::down << "xmark.circle.fill" << Tint::red << "Down";
        QTest::newRow("paused is secondary") << Status::paused << "pause.circle.fill" << Tint::secondary << "Paused";
        QTest::newRow("unknown is a gray question") << Status::unknown << "questionmark.circle" << Tint::gray << "Unknown";
    }

    // Each look function is checked on its own line, so a failing row shows which of the three
    // disagrees.
    void statusLook()
    {
        QFETCH(Status, status);
        QFETCH(QString, symbol);
        QFETCH(Tint, colour);
        QFETCH(QString, word);
        QCOMPARE(monitorStatusSymbol(status), symbol);
        QCOMPARE(monitorStatusColor(status), colour);
        QCOMPARE(monitorStatusWord(status), word);
    }

    // Whatever the raw type name, the badge shows it upper-cased, as tcp to TCP and custom to
    // CUSTOM.
    void typeBadgeIsTheRawNameUpperCased()
    {
        QCOMPARE(monitorTypeBadgeText(Monitor::MonitorType::tcp), QStringLiteral("TCP"));
        QCOMPARE(monitorTypeBadgeText(Monitor::MonitorType::custom), QStringLiteral("CUSTOM"));
    }

    // Both texts round to whole milliseconds; the badge has no space before ms and the row has
    // one. The row colour is judged on the unrounded value: 299.9 reads 300 but stays green, 300
    // turns orange, and 600 turns red. 244.5 rounds half to even and gives 244.
    void averageResponse_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("row");
        QTest::addColumn<Tint>("rowColour");
        QTest::newRow("just under 300 is green") << 299.9 << "300ms" << "300 ms" << Tint::green;
        QTest::newRow("300 turns orange") << 300.0 << "300ms" << "300 ms" << Tint::orange;
        QTest::newRow("just under 600 stays orange") << 599.9 << "600ms" << "600 ms" << Tint::orange;
        QTest::newRow("600 turns red") << 600.0 << "600ms" << "600 ms" << Tint::red;
        QTest::newRow("a half rounds to even like printf") << 244.5 << "244ms" << "244 ms" << Tint::green;
        QTest::newRow("245 as sent") << 245.0 << "245ms" << "245 ms" << Tint::green;
        QTest::newRow("zero") << 0.0 << "0ms" << "0 ms" << Tint::green;
    }

    // A window holding only an average yields the blue average badge with no uptime or trend
    // badge, and exactly one row.
    void averageResponse()
    {
        QFETCH(double, ms);
        QFETCH(QString, badge);
        QFETCH(QString, row);
        QFETCH(Tint, rowColour);
        const CompactBadges badges = compactBadges(withAverage(ms));
        QCOMPARE(badges.average, (MetricBadgeContent{"clock", badge, "Avg", Tint::blue}));
        QVERIFY(!badges.uptime && !badges.responseTimeTrend);
        QCOMPARE(metricRows(withAverage(ms)), (QList<MetricRowContent>{{"Avg Response", row, rowColour}}));
    }

    // The badge shows one decimal and the row shows two, but both take their colour from the raw
    // value against 99.9. So 99.89 reads 99.9% in the badge yet is orange, and 99.95 rounds up to
    // 100.0% in the badge while the row keeps 99.95%.
    void uptime_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("row");
        QTest::addColumn<Tint>("colour");
        QTest::newRow("99.9 is green") << 99.9 << "99.9%" << "99.90%" << Tint::green;
        QTest::newRow("99.89 is orange though its badge reads 99.9") << 99.89 << "99.9%" << "99.89%" << Tint::orange;
        QTest::newRow("99.95 keeps two decimals in the row") << 99.95 << "100.0%" << "99.95%" << Tint::green;
        QTest::newRow("100 is green") << 100.0 << "100.0%" << "100.00%" << Tint::green;
        QTest::newRow("0 is orange") << 0.0 << "0.0%" << "0.00%" << Tint::orange;
    }

    // The badge and the row must share the same tint for the same percentage.
    void uptime()
    {
        QFETCH(double, percent);
        QFETCH(QString, badge);
        QFETCH(QString, row);
        QFETCH(Tint, colour);
        QCOMPARE(compactBadges(withUptime(percent)).uptime,
                 (MetricBadgeContent{"arrow.up.arrow.down", badge, "Uptime", colour}));
        QCOMPARE(metricRows(withUptime(percent)), (QList<MetricRowContent>{{"Uptime", row, colour}}));
    }

    // The change prints with one decimal and an explicit sign. Any positive change means slower
    // and is red, while zero or negative is green. For example, -0.04 prints as -0.0% and stays
    // green.
    void responseTimeChange_data()
    {
        QTest::addColumn<double>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tint>("colour");
        QTest::newRow("no change is green with a plus") << 0.0 << "+0.0%" << Tint::green;
        QTest::newRow("slower is red") << 0.1 << "+0.1%" << Tint::red;
        QTest::newRow("3.24 rounds to one decimal") << 3.24 << "+3.2%" << Tint::red;
        QTest::newRow("faster is green with its minus") << -1.5 << "-1.5%" << Tint::green;
        QTest::newRow("a whole negative keeps a decimal") << -5.0 << "-5.0%" << Tint::green;
        QTest::newRow("a tiny improvement keeps printf's minus") << -0.04 << "-0.0%" << Tint::green;
    }

    // With only the change set, the window yields exactly one RT Change row.
    void responseTimeChange()
    {
        QFETCH(double, change);
        QFETCH(QString, text);
        QFETCH(Tint, colour);
        MonitorMetricsWindow w;
        w.responseTimeChange = change;
        QCOMPARE(metricRows(w), (QList<MetricRowContent>{{"RT Change", text, colour}}));
    }

    // Trend words are matched without regard to case, as up, Up and DOWN show. The shown word is
    // the input capitalised, so rising becomes Rising, which falls back to blue with the flat
    // arrow.
    void trends_data()
    {
        QTest::addColumn<QString>("trend");
        QTest::addColumn<QString>("word");
        QTest::addColumn<Tint>("colour");
        QTest::addColumn<QString>("arrow");
        QTest::newRow("up is green") << "up" << "Up" << Tint::green << "arrow.up.right";
        QTest::newRow("Up in capitals is still up") << "Up" << "Up" << Tint::green << "arrow.up.right";
        QTest::newRow("down is red") << "DOWN" << "Down" << Tint::red << "arrow.down.right";
        QTest::newRow("stable is blue") << "stable" << "Stable" << Tint::blue << "arrow.right";
        QTest::newRow("any other word is blue") << "rising" << "Rising" << Tint::blue << "arrow.right";
    }

    // Both trends get the same string, so the two trend rows must share a word and colour. The
    // compact trend badge, labelled RT, comes from the response-time trend.
    void trends()
    {
        QFETCH(QString, trend);
        QFETCH(QString, word);
        QFETCH(Tint, colour);
        QFETCH(QString, arrow);
        MonitorMetricsWindow w;
        w.responseTimeTrend = trend;
        w.uptimeTrend = trend;
        QCOMPARE(compactBadges(w).responseTimeTrend, (TrendBadgeContent{arrow, word, "RT", colour}));
        QCOMPARE(metricRows(w), (QList<MetricRowContent>{{"RT Trend", word, colour}, {"Uptime Trend", word, colour}}));
    }

    // The fields are set in the reverse of the expected row order, so a matching order shows that
    // the rows follow a fixed sequence and not the order of assignment.
    void aFullWindowListsItsRowsInOrderAndAnEmptyOneNone()
    {
        MonitorMetricsWindow w;
        w.uptimeTrend = "stable";
        w.responseTimeTrend = "down";
        w.responseTimeChange = 2;
        w.uptimePercentage = 99.5;
        w.avgMs = 120;
        QStringList labels;
        for (const MetricRowContent& row : metricRows(w))
            labels << row.label;
        QCOMPARE(labels, (QStringList{"Avg Response", "Uptime", "RT Change", "RT Trend", "Uptime Trend"}));

        // An empty window yields no rows and badges equal to a default CompactBadges.
        QVERIFY(metricRows({}).isEmpty());
        QCOMPARE(compactBadges({}), CompactBadges{});
    }

    // Both Qt's default locale and the C library locale are switched to German, which uses a
    // decimal comma. The rows must still print with a point.
    void numbersIgnoreTheUsersLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        MonitorMetricsWindow w;
        w.uptimePercentage = 99.95;
        w.responseTimeChange = 3.24;
        // The rows are built while German is in force. Both locales are restored before any
        // QCOMPARE, because a failing compare returns from the test and would otherwise leave the
        // locale changed for later tests.
        const QList<MetricRowContent> rows = metricRows(w);
        QLocale::setDefault(before);
        std::setlocale(LC_ALL, "C");
        // Index 0 is the uptime row and index 1 is the change row, following the fixed row order
        // checked above.
        QCOMPARE(rows.at(0).value, QStringLiteral("99.95%"));
        QCOMPARE(rows.at(1).value, QStringLiteral("+3.2%"));
    }

    // Region colour comes from the status string regardless of case. Unlisted states such as
    // maintenance are gray.
    void regions_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<Tint>("colour");
        QTest::newRow("up is green") << "up" << Tint::green;
        QTest::newRow("UP in capitals is green") << "UP" << Tint::green;
        QTest::newRow("down is red") << "down" << Tint::red;
        QTest::newRow("degraded is orange") << "degraded" << Tint::orange;
        QTest::newRow("maintenance is gray") << "maintenance" << Tint::gray;
    }

    // A region with no display name shows its id instead, so us-1 appears as is. Latency rounds to
    // whole milliseconds, so 120.4 gives 120ms and 0 gives 0ms. The regions keep their list order.
    void regions()
    {
        QFETCH(QString, status);
        QFETCH(Tint, colour);
        MonitorMetricsWindow w;
        w.regionStates = QList<RegionState>{{"eu-1", "Frankfurt", status, std::nullopt, 120.4},
                                            {"us-1", std::nullopt, status, std::nullopt, 0}};
        QCOMPARE(regionLines(w), (QList<RegionLine>{{"Frankfurt", status, "120ms", colour}, {"us-1", status, "0ms", colour}}));
    }

    // The chart shows whenever plain latency samples exist. Its data comes from the timed points
    // when those are set; otherwise each sample becomes a point with its position as index and no
    // time.
    void latencySeries()
    {
        const QDateTime t(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC);
        MonitorMetricsWindow w;
        QVERIFY(!showsLatencyChart(w));
        QVERIFY(latencyData(w).isEmpty());

        w.latency = QList<qint64>{120, 130};
        QVERIFY(showsLatencyChart(w));
        QCOMPARE(latencyData(w), (QList<LatencyDataPoint>{{0, 120, std::nullopt}, {1, 130, std::nullopt}}));

        // The timed points win, even as an empty list.
        w.latencyPoints = QList<LatencyPoint>{{240, t}};
        QCOMPARE(latencyData(w), (QList<LatencyDataPoint>{{0, 240, t}}));
        // An empty list that has been set still replaces the samples, so the chart shows with no
        // points to draw.
        w.latencyPoints = QList<LatencyPoint>{};
        QVERIFY(showsLatencyChart(w));
        QVERIFY(latencyData(w).isEmpty());

        // Without samples there is no chart, timed points or not.
        w.latency = QList<qint64>{};
        w.latencyPoints = QList<LatencyPoint>{{240, t}};
        QVERIFY(!showsLatencyChart(w));
    }

    // The x value is in index units. Exact ties go to the lower index, positions beyond either end
    // clamp to the first or last point, and an empty series gives no index.
    void nearestPoint_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("x");
        QTest::addColumn<std::optional<int>>("index");
        QTest::newRow("exactly on a point") << 5 << 3.0 << std::optional<int>(3);
        QTest::newRow("midway ties to the lower index") << 5 << 2.5 << std::optional<int>(2);
        QTest::newRow("just past midway goes up") << 5 << 2.51 << std::optional<int>(3);
        QTest::newRow("left of the first is the first") << 5 << -3.0 << std::optional<int>(0);
        QTest::newRow("right of the last is the last") << 5 << 12.0 << std::optional<int>(4);
        QTest::newRow("a single point is always it") << 1 << 0.4 << std::optional<int>(0);
        QTest::newRow("an empty series selects nothing") << 0 << 1.0 << std::optional<int>();
    }

    // plainSeries puts index i at position i, so the expected result is also the point's position
    // in the list.
    void nearestPoint()
    {
        QFETCH(int, count);
        QFETCH(double, x);
        QFETCH(std::optional<int>, index);
        QCOMPARE(nearestLatencyIndex(plainSeries(count), x), index);
    }

    // However long the window, the chart draws at most four points a pixel column, and those keep
    // each column's first, lowest, highest and last sample, so the line covers the same pixels.
    void drawnPointsKeepEveryColumnsExtremes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::newRow("fewer points than columns") << 10 << 100;
        QTest::newRow("four a column") << 400 << 100;
        QTest::newRow("one more than four a column") << 401 << 100;
        QTest::newRow("a day at ten seconds") << 8640 << 640;
        QTest::newRow("a hundred thousand samples") << 100000 << 640;
        QTest::newRow("a million samples") << 1000000 << 1280;
        QTest::newRow("one column") << 5000 << 1;
    }

    void drawnPointsKeepEveryColumnsExtremes()
    {
        QFETCH(int, count);
        QFETCH(int, columns);
        QList<LatencyDataPoint> series;
        // A linear congruential step with a fixed seed gives the same noise on every run. It
        // yields values from 200 to 279, and every 997th sample from index 0 adds 900 as a lone
        // spike that downsampling must not drop.
        quint32 noise = 12345;
        for (int i = 0; i < count; ++i) {
            noise = noise * 1103515245u + 12345u;
            series.append({i, 200 + qint64(noise >> 16) % 80 + (i % 997 == 0 ? 900 : 0), std::nullopt});
        }
        const QList<QPointF> drawn = drawnLatencyPoints(series, columns);
        // At most four samples per column, as with 400 samples over 100 columns, means nothing is
        // dropped: each sample is drawn with its index as x and its value as y.
        if (count <= 4 * columns) {
            QCOMPARE(drawn.size(), qsizetype(count));
            for (int i = 0; i < count; ++i)
                QCOMPARE(drawn.at(i), QPointF(i, double(series.at(i).value)));
            return;
        }
        // Beyond that, the total stays within four points a column, and the very first and last
        // samples are always drawn exactly.
        QVERIFY(drawn.size() <= 4 * qsizetype(columns));
        QCOMPARE(drawn.first(), QPointF(0, double(series.first().value)));
        QCOMPARE(drawn.last(), QPointF(count - 1, double(series.last().value)));
        // This scales x from 0..count-1 across the columns and clamps the final sample into the
        // last column. For example, with 401 samples over 100 columns, x 4 gives 4/400*100 = 1, so
        // column 1, and x 400 gives 100, which clamps to column 99.
        const auto columnOf = [&](double x) { return std::min(columns - 1, int(x / (count - 1) * columns)); };
        // Each column's samples, against the points drawn in it.
        QList<qint64> lowest(columns, std::numeric_limits<qint64>::max());
        QList<qint64> highest(columns, std::numeric_limits<qint64>::min());
        QList<int> firstIndex(columns, -1);
        QList<int> lastIndex(columns, -1);
        for (const LatencyDataPoint& point : series) {
            const int column = columnOf(point.index);
            lowest[column] = std::min(lowest.at(column), point.value);
            highest[column] = std::max(highest.at(column), point.value);
            if (firstIndex.at(column) < 0)
                firstIndex[column] = point.index;
            lastIndex[column] = point.index;
        }
        QList<QList<QPointF>> drawnIn(columns);
        // Drawn x values must rise strictly, and each drawn point must be a real sample, with its
        // y equal to the series value at that index.
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            if (i > 0)
                QVERIFY(drawn.at(i).x() > drawn.at(i - 1).x());
            QCOMPARE(drawn.at(i).y(), double(series.at(int(drawn.at(i).x())).value));
            drawnIn[columnOf(drawn.at(i).x())].append(drawn.at(i));
        }
        // Each column that holds samples must draw its own first and last sample and reach its
        // true minimum and maximum. A column without samples must draw nothing.
        for (int column = 0; column < columns; ++column) {
            const QList<QPointF>& points = drawnIn.at(column);
            if (firstIndex.at(column) < 0) {
                QVERIFY(points.isEmpty());
                continue;
            }
            QCOMPARE(points.first().x(), double(firstIndex.at(column)));
            QCOMPARE(points.last().x(), double(lastIndex.at(column)));
            double low = points.first().y();
            double high = low;
            for (const QPointF& point : points) {
                low = std::min(low, point.y());
                high = std::max(high, point.y());
            }
            QCOMPARE(low, double(lowest.at(column)));
            QCOMPARE(high, double(highest.at(column)));
        }
    }

    // x spans the first to the last index and y runs from 0 to the largest value plus ten percent,
    // as with 200 giving 220. A single point is padded by half an index on each side, and an
    // all-zero or empty series gets 0 to 1 on both axes.
    void chartRanges_data()
    {
        QTest::addColumn<QList<LatencyDataPoint>>("series");
        QTest::addColumn<LatencyChartRanges>("ranges");
        QTest::newRow("indexes across, 10 % headroom above the largest")
            << QList<LatencyDataPoint>{{0, 100, {}}, {1, 200, {}}, {2, 50, {}}} << LatencyChartRanges{0, 2, 0, 220};
        QTest::newRow("one point gets a width around it")
            << QList<LatencyDataPoint>{{0, 80, {}}} << LatencyChartRanges{-0.5, 0.5, 0, 88};
        QTest::newRow("all zero still has a height")
            << QList<LatencyDataPoint>{{0, 0, {}}, {1, 0, {}}} << LatencyChartRanges{0, 1, 0, 1};
        QTest::newRow("empty has a plot all the same") << QList<LatencyDataPoint>{} << LatencyChartRanges{0, 1, 0, 1};
    }

    void chartRanges()
    {
        QFETCH(QList<LatencyDataPoint>, series);
        QFETCH(LatencyChartRanges, ranges);
        // The call is qualified because this test slot shares the function's name.
        const LatencyChartRanges got = MonitorMetricsPresentation::chartRanges(series);
        QCOMPARE(got.xMin, ranges.xMin);
        QCOMPARE(got.xMax, ranges.xMax);
        QCOMPARE(got.yMin, ranges.yMin);
        // A fuzzy compare is used because a value such as 200 times 1.1 need not come out exactly
        // 220 in a double.
        QVERIFY(qFuzzyCompare(got.yMax, ranges.yMax));
    }

    void annotation()
    {
        // The value is whole milliseconds with a space and no digit grouping, even for 1234567.
        QCOMPARE(annotationValue({0, 245, std::nullopt}), QStringLiteral("245 ms"));
        QCOMPARE(annotationValue({0, 1234567, std::nullopt}), QStringLiteral("1234567 ms"));

        // The time is built in local time and passed as UTC, so annotationTime must convert back
        // to local time to print 2:07 PM on the fifth.
        const QDateTime local(QDate(2025, 3, 5), QTime(14, 7), Qt::LocalTime);
        QCOMPARE(annotationTime(local.toUTC(), QLocale(QLocale::English, QLocale::UnitedStates)),
                 QStringLiteral("Mar 5, 2:07 PM"));
        // A 24-hour locale gets no day period, and its day before the month.
        const QString german = annotationTime(local.toUTC(), QLocale(QLocale::German, QLocale::Germany));
        // Only the day-first start and the 24-hour end are checked, leaving the German month
        // abbreviation unpinned.
        QVERIFY2(german.startsWith(u"5 ") && german.endsWith(u", 14:07"), qPrintable(german));
    }
};

// The class is declared in this source file, so its Q_OBJECT meta code comes from the included
// .moc file. QTEST_MAIN supplies main.
QTEST_MAIN(MonitorMetricsPresentationTest)
#include "MonitorMetricsPresentationTest.moc"
