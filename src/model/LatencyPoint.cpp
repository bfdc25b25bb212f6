#include "LatencyPoint.h"

#include "RecordReader.h"

LatencyPoint JsonDecoder<LatencyPoint>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    LatencyPoint point;
    point.value = r.requiredInteger(u"value");
    point.timestamp = r.requiredDate(u"timestamp");
    return point;
}
