/*
 * Decodes a monitor together with its metrics. Unlike Monitor, the id must be text, so a numeric
 * id throws. A missing "metrics" object also throws.
 */
#include "MonitorWithMetrics.h"

#include "RecordReader.h"

MonitorWithMetrics JsonDecoder<MonitorWithMetrics>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"id", u"name", u"target", u"componentId", u"metrics"};
    const RecordReader r(value, path, fields);
    MonitorWithMetrics monitor;
    monitor.id = r.requiredString(u"id");
    monitor.name = r.requiredString(u"name");
    monitor.target = r.optionalString(u"target");
    monitor.componentId = r.optionalString(u"componentId");
    monitor.metrics = r.required<MonitorMetricsWindows>(u"metrics");
    return monitor;
}
