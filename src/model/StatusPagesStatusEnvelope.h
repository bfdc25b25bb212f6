#pragma once

#include "JsonDecoder.h"
#include "PageStatusEntry.h"

#include <QList>

// The answer of the per-page status summary ("status_pages").
struct StatusPagesStatusEnvelope
{
    QList<PageStatusEntry> statusPages;
};

template <>
struct JsonDecoder<StatusPagesStatusEnvelope>
{
    static StatusPagesStatusEnvelope decode(const JsonValue& value, const CodingPath& path);
};
