/*
 * Decodes a subscriber count object whose only member, count, is a required integer.
 */
#include "SubscriberCount.h"

#include "RecordReader.h"

SubscriberCount JsonDecoder<SubscriberCount>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"count"};
    const RecordReader r(value, path, fields);
    return SubscriberCount{r.requiredInteger(u"count")};
}
