#pragma once

#include "JsonDecoder.h"

#include <QDateTime>

// One timed latency sample of a monitor.
struct LatencyPoint
{
    qint64 value = 0; // milliseconds
    QDateTime timestamp;

    bool operator==(const LatencyPoint&) const = default;
};

template <>
struct JsonDecoder<LatencyPoint>
{
    static LatencyPoint decode(const JsonValue& value, const CodingPath& path);
};
