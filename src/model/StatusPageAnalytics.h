#pragma once

#include "JsonDecoder.h"

#include <QString>

// The view count of one status page over a period.
struct StatusPageAnalytics
{
    QString period;
    qint64 viewCount = 0;

    bool operator==(const StatusPageAnalytics&) const = default;
};

template <>
struct JsonDecoder<StatusPageAnalytics>
{
    static StatusPageAnalytics decode(const JsonValue& value, const CodingPath& path);
};
