#include "ComponentMonitor.h"

#include "RecordReader.h"

ComponentMonitor JsonDecoder<ComponentMonitor>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    ComponentMonitor monitor;
    monitor.id = r.requiredFlexibleIdentifier(u"id");
    monitor.name = r.requiredString(u"name");
    monitor.target = r.optionalString(u"target");
    monitor.componentId = r.requiredString(u"componentId");
    return monitor;
}
