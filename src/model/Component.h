#pragma once

#include "JsonDecoder.h"

#include <QString>

#include <optional>

// One component of a status page. Its status comes from "monitor_state" ("unknown" when
// absent) and its group from "component_group_id" (trimmed; empty means none).
struct Component
{
    QString id;
    QString name;
    std::optional<QString> description;
    QString status = QStringLiteral("unknown");
    std::optional<QString> groupId;
    std::optional<QString> url;

    bool operator==(const Component&) const = default;
};

template <>
struct JsonDecoder<Component>
{
    static Component decode(const JsonValue& value, const CodingPath& path);
};
