#pragma once

#include "JsonDecoder.h"
#include "OverallStatusDTO.h"

#include <QString>

// One row of the per-page status summary.
struct PageStatusEntry
{
    QString id; // the status page id
    QString name;
    OverallStatusDTO status;

    bool operator==(const PageStatusEntry&) const = default;
};

template <>
struct JsonDecoder<PageStatusEntry>
{
    static PageStatusEntry decode(const JsonValue& value, const CodingPath& path);
};
