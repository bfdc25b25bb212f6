#include "ComponentsResponse.h"

#include "RecordReader.h"

ComponentsResponse JsonDecoder<ComponentsResponse>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    return ComponentsResponse{r.required<QList<Component>>(u"components")};
}
