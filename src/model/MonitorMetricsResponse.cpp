#include "MonitorMetricsResponse.h"

#include "RecordReader.h"

MonitorMetricsResponse JsonDecoder<MonitorMetricsResponse>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    return MonitorMetricsResponse{r.required<QHash<QString, MonitorMetricsWindow>>(u"metrics")};
}
