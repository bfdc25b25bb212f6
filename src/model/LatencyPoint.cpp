/*
 * Decodes one latency sample. Both members are required: "value" must be an integer and
 * "timestamp" a service date, and a missing or mistyped member throws.
 */
#include "LatencyPoint.h"

#include "RecordReader.h"

LatencyPoint JsonDecoder<LatencyPoint>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"value", u"timestamp"};
    const RecordReader r(value, path, fields);
    LatencyPoint point;
    point.value = r.requiredInteger(u"value");
    point.timestamp = r.requiredDate(u"timestamp");
    return point;
}
