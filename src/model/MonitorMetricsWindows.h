/*
 * Holds the optional metrics windows of one monitor, one for each standard span, and declares the
 * decoder specialization that reads them.
 */
#pragma once

#include "JsonDecoder.h"
#include "MonitorMetricsWindow.h"

#include <optional>

// The four standard windows of one monitor ("1h", "24h", "7d", "30d").
struct MonitorMetricsWindows
{
    std::optional<MonitorMetricsWindow> oneHour;
    std::optional<MonitorMetricsWindow> twentyFourHours;
    std::optional<MonitorMetricsWindow> sevenDays;
    std::optional<MonitorMetricsWindow> thirtyDays;

    // Compares member by member, so two sets are equal only when the same windows are present with
    // equal fields.
    bool operator==(const MonitorMetricsWindows&) const = default;
};

template <>
struct JsonDecoder<MonitorMetricsWindows>
{
    static MonitorMetricsWindows decode(const JsonValue& value, const CodingPath& path);
};
