#pragma once

#include "JsonDecoder.h"
#include "MonitorMetricsWindows.h"

#include <QString>

#include <optional>

// A monitor with its four metrics windows. Its id is text only.
struct MonitorWithMetrics
{
    QString id;
    QString name;
    std::optional<QString> target;
    std::optional<QString> componentId;
    MonitorMetricsWindows metrics;

    bool operator==(const MonitorWithMetrics&) const = default;
};

template <>
struct JsonDecoder<MonitorWithMetrics>
{
    static MonitorWithMetrics decode(const JsonValue& value, const CodingPath& path);
};
