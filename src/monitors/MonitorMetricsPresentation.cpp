/*
 * Turns a MonitorMetricsWindow into what the row badges, the metrics panel and the latency chart
 * show: badge and metric-row contents, region lines, the latency series with its axis ranges, and
 * the chart's annotation text. Every field read from the window is optional, and each function
 * adds an item only for the fields present. The series numbers its points from zero in list order,
 * and the chart's thinning, nearest-point lookup and ranges all work on those indices.
 */
#include "MonitorMetricsPresentation.h"

#include "MonitorLook.h"
#include "TextFormat.h"

#include <algorithm>
#include <cmath>

namespace MonitorMetricsPresentation {

namespace {

// Example: 299 ms is green, 300 orange, 599 orange, 600 red.
Tint averageColour(double ms)
{
    if (ms < 300)
        return Tint::green;
    if (ms < 600)
        return Tint::orange;
    return Tint::red;
}

Tint uptimeColour(double percent)
{
    // Exactly 99.9 is green; 99.89 is orange.
    return percent >= 99.9 ? Tint::green : Tint::orange;
}

} // namespace

QString trendWord(const QString& trend)
{
    return capitalizeWords(trend);
}

TrendBadgeContent trendBadge(const QString& trend, const QString& label)
{
    return {trendArrowSymbol(trend), trendWord(trend), label, trendColor(trend)};
}

CompactBadges compactBadges(const MonitorMetricsWindow& window)
{
    CompactBadges badges;
    if (window.avgMs)
        badges.average = MetricBadgeContent{QStringLiteral("clock"), formatFixed(*window.avgMs, 0) + QStringLiteral("ms"),
                                            QStringLiteral("Avg"), Tint::blue};
    if (window.uptimePercentage)
        badges.uptime = MetricBadgeContent{QStringLiteral("arrow.up.arrow.down"),
                                           formatFixed(*window.uptimePercentage, 1) + u'%', QStringLiteral("Uptime"),
                                           uptimeColour(*window.uptimePercentage)};
    if (window.responseTimeTrend)
        badges.responseTimeTrend = trendBadge(*window.responseTimeTrend, QStringLiteral("RT"));
    return badges;
}

QList<MetricRowContent> metricRows(const MonitorMetricsWindow& window)
{
    QList<MetricRowContent> rows;
    if (window.avgMs)
        rows.append({QStringLiteral("Avg Response"), formatFixed(*window.avgMs, 0) + QStringLiteral(" ms"), averageColour(*window.avgMs)});
    if (window.uptimePercentage)
        rows.append({QStringLiteral("Uptime"), formatFixed(*window.uptimePercentage, 2) + u'%',
                     uptimeColour(*window.uptimePercentage)});
    if (window.responseTimeChange) {
        // A positive change is a slower service.
        const double change = *window.responseTimeChange;
        // Zero counts as green, like any fall: 12.0 reads red and -3.0 green.
        rows.append({QStringLiteral("RT Change"), formatFixed(change, 1, true) + u'%', change > 0 ? Tint::red : Tint::green});
    }
    if (window.responseTimeTrend)
        rows.append({QStringLiteral("RT Trend"), trendWord(*window.responseTimeTrend), trendColor(*window.responseTimeTrend)});
    if (window.uptimeTrend)
        rows.append({QStringLiteral("Uptime Trend"), trendWord(*window.uptimeTrend), trendColor(*window.uptimeTrend)});
    return rows;
}

bool showsLatencyChart(const MonitorMetricsWindow& window)
{
    // Only the plain latency list decides whether a chart shows; latencyPoints plays no part in
    // this test.
    return window.latency && !window.latency->isEmpty();
}

QList<LatencyDataPoint> latencyData(const MonitorMetricsWindow& window)
{
    QList<LatencyDataPoint> series;
    // Timestamped points take precedence over the plain list; either way indices run 0, 1, 2 in
    // list order, and plain values carry no timestamp.
    if (window.latencyPoints) {
        series.reserve(window.latencyPoints->size());
        for (const LatencyPoint& point : *window.latencyPoints)
            series.append({int(series.size()), point.value, point.timestamp});
    } else if (window.latency) {
        series.reserve(window.latency->size());
        for (qint64 value : *window.latency)
            series.append({int(series.size()), value, std::nullopt});
    }
    return series;
}

std::optional<int> nearestLatencyIndex(const QList<LatencyDataPoint>& series, double x)
{
    if (series.isEmpty())
        return std::nullopt;
    const LatencyDataPoint* candidate = &series.first();
    // The strict comparison keeps the earlier point on a tie, so x = 2.5 picks index 2 over index
    // 3.
    for (const LatencyDataPoint& point : series) {
        if (std::abs(point.index - x) < std::abs(candidate->index - x))
            candidate = &point;
    }
    return candidate->index;
}

QList<QPointF> drawnLatencyPoints(const QList<LatencyDataPoint>& series, int columns)
{
    QList<QPointF> points;
    const auto pointOf = [](const LatencyDataPoint& point) { return QPointF(point.index, double(point.value)); };
    // Example: 300 points over 100 columns stay whole, since 300 ≤ 400; a zero or negative column
    // count also keeps every point.
    if (columns < 1 || series.size() <= 4 * qsizetype(columns)) {
        points.reserve(series.size());
        for (const LatencyDataPoint& point : series)
            points.append(pointOf(point));
        return points;
    }
    const double first = series.first().index;
    // The span is at least 1, so the division below never divides by zero.
    const double span = std::max(1.0, double(series.last().index) - first);
    points.reserve(4 * qsizetype(columns));
    qsizetype start = 0;
    while (start < series.size()) {
        // A point's column is its share of the index span times the column count, clamped so the
        // last point, at share 1, lands in the final column. Example: indices 0 to 999 over 100
        // columns give span 999, and index 500 falls in column 50.
        const int column = std::min(columns - 1, int((series.at(start).index - first) / span * columns));
        qsizetype end = start + 1;
        qsizetype lowest = start;
        qsizetype highest = start;
        // The run ends at the first point of another column, which relies on indices rising; along
        // the way it tracks the run's lowest and highest values.
        for (; end < series.size(); ++end) {
            if (std::min(columns - 1, int((series.at(end).index - first) / span * columns)) != column)
                break;
            if (series.at(end).value < series.at(lowest).value)
                lowest = end;
            if (series.at(end).value > series.at(highest).value)
                highest = end;
        }
        // Each column keeps at most four points: its first, its two extremes in index order and
        // its last, so spikes survive the thinning. The list never decreases, so skipping an index
        // equal to the one before drops all repeats, and a single-point column yields one point.
        qsizetype kept[] = {start, std::min(lowest, highest), std::max(lowest, highest), end - 1};
        qsizetype last = -1;
        for (qsizetype at : kept) {
            if (at != last)
                points.append(pointOf(series.at(at)));
            last = at;
        }
        start = end;
    }
    return points;
}

LatencyChartRanges chartRanges(const QList<LatencyDataPoint>& series)
{
    // An empty series gets 0 to 1 on both axes.
    LatencyChartRanges ranges{0, 1, 0, 1};
    if (series.isEmpty())
        return ranges;
    ranges.xMin = series.first().index;
    ranges.xMax = series.last().index;
    // A single point is centred in a range one index wide: index 0 gives -0.5 to 0.5.
    if (ranges.xMax <= ranges.xMin) {
        ranges.xMin -= 0.5;
        ranges.xMax += 0.5;
    }
    // Starting both at zero keeps zero on the y axis, with 10% headroom. Example: values 100 to
    // 250 give 0 to 275.
    qint64 largest = 0;
    qint64 smallest = 0;
    for (const LatencyDataPoint& point : series) {
        largest = std::max(largest, point.value);
        smallest = std::min(smallest, point.value);
    }
    ranges.yMin = double(smallest) * 1.1;
    ranges.yMax = double(largest) * 1.1;
    // An all-zero series would give 0 to 0, so it becomes 0 to 1.
    if (ranges.yMax <= ranges.yMin)
        ranges.yMax = ranges.yMin + 1;
    return ranges;
}

QString annotationValue(const LatencyDataPoint& point)
{
    return QString::number(point.value) + QStringLiteral(" ms");
}

QString annotationTime(const QDateTime& timestamp, const QLocale& locale)
{
    // Abbreviated month, day, hour and minute, in the locale's order of day and month, with a
    // day-period marker where the locale uses a 12-hour clock.
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    // Example: the short format "dd/MM/yyyy" puts 'd' before 'M' and gives "d MMM"; "M/d/yy" gives
    // "MMM d", as does a format with no 'd'.
    const bool dayFirst = shortDate.indexOf(u'd') >= 0 && shortDate.indexOf(u'd') < shortDate.indexOf(u'M');
    // Any "ap" in the short time format, of either case, selects the 12-hour form; otherwise the
    // time uses 24-hour "HH:mm".
    const bool twelveHour = locale.timeFormat(QLocale::ShortFormat).contains(u"ap", Qt::CaseInsensitive);
    const QString format = (dayFirst ? QStringLiteral("d MMM") : QStringLiteral("MMM d"))
        + (twelveHour ? QStringLiteral(", h:mm AP") : QStringLiteral(", HH:mm"));
    return locale.toString(timestamp.toLocalTime(), format);
}

QList<RegionLine> regionLines(const MonitorMetricsWindow& window)
{
    QList<RegionLine> lines;
    if (!window.regionStates)
        return lines;
    for (const RegionState& region : *window.regionStates)
        lines.append({region.regionName.value_or(region.regionId), region.status, formatFixed(region.avgMs, 0) + QStringLiteral("ms"),
                      regionStatusColor(region.status)});
    return lines;
}

} // namespace MonitorMetricsPresentation
