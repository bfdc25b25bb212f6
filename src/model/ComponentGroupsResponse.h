#pragma once

#include "JsonDecoder.h"
#include "ComponentGroup.h"

#include <QList>

// A component group list under the member "component_groups".
struct ComponentGroupsResponse
{
    QList<ComponentGroup> componentGroups;
};

template <>
struct JsonDecoder<ComponentGroupsResponse>
{
    static ComponentGroupsResponse decode(const JsonValue& value, const CodingPath& path);
};
