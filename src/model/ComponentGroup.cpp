#include "ComponentGroup.h"

#include "RecordReader.h"

ComponentGroup JsonDecoder<ComponentGroup>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    ComponentGroup group;
    group.id = r.requiredString(u"id");
    group.name = r.requiredString(u"name");
    group.components = r.optional<QList<Component>>(u"components");
    return group;
}
