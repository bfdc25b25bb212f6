#pragma once

#include "Component.h"
#include "JsonDecoder.h"

#include <QList>
#include <QString>

#include <optional>

// A group of a page's components. Its id is text only.
struct ComponentGroup
{
    QString id;
    QString name;
    std::optional<QList<Component>> components;

    bool operator==(const ComponentGroup&) const = default;
};

template <>
struct JsonDecoder<ComponentGroup>
{
    static ComponentGroup decode(const JsonValue& value, const CodingPath& path);
};
