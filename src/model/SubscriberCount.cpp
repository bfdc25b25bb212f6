#include "SubscriberCount.h"

#include "RecordReader.h"

SubscriberCount JsonDecoder<SubscriberCount>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    return SubscriberCount{r.requiredInteger(u"count")};
}
