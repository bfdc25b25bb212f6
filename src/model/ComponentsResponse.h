#pragma once

#include "JsonDecoder.h"
#include "Component.h"

#include <QList>

// A component list under the member "components".
struct ComponentsResponse
{
    QList<Component> components;
};

template <>
struct JsonDecoder<ComponentsResponse>
{
    static ComponentsResponse decode(const JsonValue& value, const CodingPath& path);
};
