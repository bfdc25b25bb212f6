#pragma once

#include "JsonDecoder.h"
#include "LatencyPoint.h"
#include "RegionState.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A monitor's figures over one window. Read leniently: a field that does not read (wrong type,
// bad date, one bad list element) is simply absent; only a non-object window fails.
struct MonitorMetricsWindow
{
    std::optional<double> avgMs;
    std::optional<double> uptimePercentage;
    std::optional<QString> uptimeTrend;
    std::optional<QString> responseTimeTrend;
    std::optional<double> responseTimeChange;
    std::optional<QString> state;
    std::optional<QDateTime> updated;
    std::optional<QList<qint64>> latency;
    std::optional<QList<LatencyPoint>> latencyPoints;
    std::optional<QList<RegionState>> regionStates;
    std::optional<double> apdex;
    std::optional<double> apdexChange;

    bool operator==(const MonitorMetricsWindow&) const = default;

    // A text trend as sent; a number as "up" (> 0.001), "down" (< -0.001) or "stable";
    // anything else absent.
    static std::optional<QString> decodeTrend(const JsonValue& member);
};

template <>
struct JsonDecoder<MonitorMetricsWindow>
{
    static MonitorMetricsWindow decode(const JsonValue& value, const CodingPath& path);
};
