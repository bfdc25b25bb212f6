#pragma once

#include "JsonDecoder.h"

#include <QString>

#include <optional>

// The state of one probing region of a monitor.
struct RegionState
{
    QString regionId;
    std::optional<QString> regionName;
    QString status;
    std::optional<QString> updated; // a text as sent, not a time point
    double avgMs = 0;

    bool operator==(const RegionState&) const = default;
};

template <>
struct JsonDecoder<RegionState>
{
    static RegionState decode(const JsonValue& value, const CodingPath& path);
};
