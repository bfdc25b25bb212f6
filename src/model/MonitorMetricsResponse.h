#pragma once

#include "JsonDecoder.h"
#include "MonitorMetricsWindow.h"

#include <QHash>
#include <QString>

// The metrics answer: monitor id (exactly as sent) -> window, under the member "metrics".
// Every value must be an object; null fails like any other non-object.
struct MonitorMetricsResponse
{
    QHash<QString, MonitorMetricsWindow> metrics;
};

template <>
struct JsonDecoder<MonitorMetricsResponse>
{
    static MonitorMetricsResponse decode(const JsonValue& value, const CodingPath& path);
};
