#pragma once

#include "JsonDecoder.h"

// The number of subscribers of one status page.
struct SubscriberCount
{
    qint64 count = 0;

    bool operator==(const SubscriberCount&) const = default;
};

template <>
struct JsonDecoder<SubscriberCount>
{
    static SubscriberCount decode(const JsonValue& value, const CodingPath& path);
};
