#include "ComponentGroupsResponse.h"

#include "RecordReader.h"

ComponentGroupsResponse JsonDecoder<ComponentGroupsResponse>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    return ComponentGroupsResponse{r.required<QList<ComponentGroup>>(u"componentGroups")};
}
