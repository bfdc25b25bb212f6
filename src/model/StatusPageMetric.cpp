/*
 * Decodes one uptime figure. The period is required, while uptime (any JSON number) and incidents
 * (an integer) become nothing when absent or null.
 */
#include "StatusPageMetric.h"

#include "RecordReader.h"

StatusPageMetric JsonDecoder<StatusPageMetric>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"period", u"uptime", u"incidents"};
    const RecordReader r(value, path, fields);
    StatusPageMetric metric;
    metric.period = r.requiredString(u"period");
    metric.uptime = r.optionalDouble(u"uptime");
    metric.incidents = r.optionalInteger(u"incidents");
    return metric;
}
