/*
 * Decodes the required components list, reading each element as a Component.
 */
#include "ComponentsResponse.h"

#include "RecordReader.h"

ComponentsResponse JsonDecoder<ComponentsResponse>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"components"};
    const RecordReader r(value, path, fields);
    return ComponentsResponse{r.required<QList<Component>>(u"components")};
}
