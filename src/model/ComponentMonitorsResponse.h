#pragma once

#include "JsonDecoder.h"
#include "ComponentMonitor.h"

#include <QList>

// The monitors of a set of components under the member "monitors".
struct ComponentMonitorsResponse
{
    QList<ComponentMonitor> monitors;
};

template <>
struct JsonDecoder<ComponentMonitorsResponse>
{
    static ComponentMonitorsResponse decode(const JsonValue& value, const CodingPath& path);
};
