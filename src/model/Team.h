#pragma once

#include "JsonDecoder.h"

#include <QString>

// One team of the account. Its id is text only.
struct Team
{
    QString id;
    QString name;

    bool operator==(const Team&) const = default;
};

template <>
struct JsonDecoder<Team>
{
    static Team decode(const JsonValue& value, const CodingPath& path);
};
