#include "StatusPageMetric.h"

#include "RecordReader.h"

StatusPageMetric JsonDecoder<StatusPageMetric>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    StatusPageMetric metric;
    metric.period = r.requiredString(u"period");
    metric.uptime = r.optionalDouble(u"uptime");
    metric.incidents = r.optionalInteger(u"incidents");
    return metric;
}
