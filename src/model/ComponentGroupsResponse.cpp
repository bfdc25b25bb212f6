/*
 * Decodes the list under componentGroups. The member is read as required, and each element is
 * decoded as a ComponentGroup.
 */
#include "ComponentGroupsResponse.h"

#include "RecordReader.h"

ComponentGroupsResponse JsonDecoder<ComponentGroupsResponse>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"componentGroups"};
    const RecordReader r(value, path, fields);
    return ComponentGroupsResponse{r.required<QList<ComponentGroup>>(u"componentGroups")};
}
