/*
 * Decodes the metrics answer. A missing "metrics" member, or any entry that fails to decode as a
 * window, fails the whole answer.
 */
#include "MonitorMetricsResponse.h"

#include "RecordReader.h"

MonitorMetricsResponse JsonDecoder<MonitorMetricsResponse>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"metrics"};
    const RecordReader r(value, path, fields);
    return MonitorMetricsResponse{r.required<QHash<QString, MonitorMetricsWindow>>(u"metrics")};
}
