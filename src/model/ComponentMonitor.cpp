/*
 * Decodes one monitor: id, name and componentId are required and target may be absent. componentId
 * is read as plain text, while id goes through requiredFlexibleIdentifier.
 */
#include "ComponentMonitor.h"

#include "RecordReader.h"

ComponentMonitor JsonDecoder<ComponentMonitor>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"id", u"name", u"target", u"componentId"};
    const RecordReader r(value, path, fields);
    ComponentMonitor monitor;
    monitor.id = r.requiredFlexibleIdentifier(u"id");
    monitor.name = r.requiredString(u"name");
    monitor.target = r.optionalString(u"target");
    monitor.componentId = r.requiredString(u"componentId");
    return monitor;
}
