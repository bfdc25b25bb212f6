#pragma once

#include "JsonDecoder.h"

#include <QString>

#include <optional>

// The membership of a user in a team.
struct TeamMembership
{
    QString teamId;
    QString userId;
    std::optional<QString> role;

    bool operator==(const TeamMembership&) const = default;
};

template <>
struct JsonDecoder<TeamMembership>
{
    static TeamMembership decode(const JsonValue& value, const CodingPath& path);
};
