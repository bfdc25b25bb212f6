#pragma once

#include "JsonDecoder.h"

#include <QString>

// One stage of the account's incident workflow. Its id is an integer.
struct IncidentState
{
    qint64 id = 0;
    QString stage; // the client resolves with the first stage equal to "Resolved", any case
    qint64 sortOrder = 0;

    bool operator==(const IncidentState&) const = default;
};

template <>
struct JsonDecoder<IncidentState>
{
    static IncidentState decode(const JsonValue& value, const CodingPath& path);
};
