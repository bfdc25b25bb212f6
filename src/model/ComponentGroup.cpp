/*
 * Decodes a component group. Its id is read as a plain required text, not a flexible identifier,
 * and a missing components list stays absent rather than empty.
 */
#include "ComponentGroup.h"

#include "RecordReader.h"

ComponentGroup JsonDecoder<ComponentGroup>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"id", u"name", u"components"};
    const RecordReader r(value, path, fields);
    ComponentGroup group;
    group.id = r.requiredString(u"id");
    group.name = r.requiredString(u"name");
    group.components = r.optional<QList<Component>>(u"components");
    return group;
}
