#pragma once

#include "MonitorMetricsWindow.h"
#include "Tint.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QLocale>
#include <QString>

#include <optional>

// What the metrics of one monitor look like: the compact badges, the metric rows, the latency
// series of the chart and its selection, the region lines. Pure functions of a metrics window,
// so the rules are tested without widgets. Numbers are formatted as printf would, with a point
// as decimal separator whatever the user's locale.

struct MetricBadgeContent
{
    QString icon;
    QString value;
    QString label;
    Tint colour = Tint::blue;

    bool operator==(const MetricBadgeContent&) const = default;
};

struct TrendBadgeContent
{
    QString arrow;
    QString trend; // capitalised
    QString label;
    Tint colour = Tint::blue;

    bool operator==(const TrendBadgeContent&) const = default;
};

// The line shown under a closed panel; each badge only when its field is present.
struct CompactBadges
{
    std::optional<MetricBadgeContent> average;
    std::optional<MetricBadgeContent> uptime;
    std::optional<TrendBadgeContent> responseTimeTrend;

    bool operator==(const CompactBadges&) const = default;
};

struct MetricRowContent
{
    QString label;
    QString value;
    Tint valueColour = Tint::primary;

    bool operator==(const MetricRowContent&) const = default;
};

// One point of the latency chart: its index is its x value and its identity.
struct LatencyDataPoint
{
    int index = 0;
    qint64 value = 0; // milliseconds
    std::optional<QDateTime> timestamp;

    bool operator==(const LatencyDataPoint&) const = default;
};

struct RegionLine
{
    QString name; // the region's name, else its id
    QString status; // as sent, for screen readers; the dot shows it by colour
    QString average;
    Tint dotColour = Tint::gray;

    bool operator==(const RegionLine&) const = default;
};

// The visible ranges of the chart's two hidden axes.
struct LatencyChartRanges
{
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;

    bool operator==(const LatencyChartRanges&) const = default;
};

namespace MonitorMetricsPresentation {

CompactBadges compactBadges(const MonitorMetricsWindow& window);
QString trendWord(const QString& trend); // capitalised
TrendBadgeContent trendBadge(const QString& trend, const QString& label);
QList<MetricRowContent> metricRows(const MonitorMetricsWindow& window);

// The chart shows only when `latency` has samples; it then draws the timed points when the
// window has that list (even empty), else the plain samples.
bool showsLatencyChart(const MonitorMetricsWindow& window);
QList<LatencyDataPoint> latencyData(const MonitorMetricsWindow& window);

// The point nearest to the x value `x`; a tie goes to the lower index. None for an empty series.
std::optional<int> nearestLatencyIndex(const QList<LatencyDataPoint>& series, double x);

// x from the first to the last index, y from 0 to 10 % above the largest value. A single point
// and an all-zero series still get ranges of non-zero width.
LatencyChartRanges chartRanges(const QList<LatencyDataPoint>& series);

// The points to draw of `series` (in index order) across a plot `columns` pixels wide: all of
// them when there are at most four a column; else, of the points in each column, the first, the
// lowest, the highest and the last, in index order. A line through those covers the same pixels as
// a line through every point, so a window of a hundred thousand samples draws as fast as one of a
// few hundred.
QList<QPointF> drawnLatencyPoints(const QList<LatencyDataPoint>& series, int columns);

// The annotation's lines: "245 ms", and the local time ("Mar 5, 2:07 PM" in English).
QString annotationValue(const LatencyDataPoint& point);
QString annotationTime(const QDateTime& timestamp, const QLocale& locale = QLocale());

QList<RegionLine> regionLines(const MonitorMetricsWindow& window);

} // namespace MonitorMetricsPresentation
