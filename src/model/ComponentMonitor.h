/*
 * Declares a monitor record and the JsonDecoder specialization that builds it from a decoded
 * value, reporting errors against the given path.
 */
#pragma once

#include "JsonDecoder.h"

#include <QString>

#include <optional>

// A monitor attached to a component.
struct ComponentMonitor
{
    QString id;
    QString name;
    std::optional<QString> target;
    QString componentId;

    bool operator==(const ComponentMonitor&) const = default;
};

template <>
struct JsonDecoder<ComponentMonitor>
{
    static ComponentMonitor decode(const JsonValue& value, const CodingPath& path);
};
