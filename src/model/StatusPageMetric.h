#pragma once

#include "JsonDecoder.h"

#include <QString>

#include <optional>

// One uptime figure of a status page.
struct StatusPageMetric
{
    QString period; // "24h", as the service names it
    std::optional<double> uptime; // percent
    std::optional<qint64> incidents;

    bool operator==(const StatusPageMetric&) const = default;
};

template <>
struct JsonDecoder<StatusPageMetric>
{
    static StatusPageMetric decode(const JsonValue& value, const CodingPath& path);
};
