#include "ComponentMonitorsResponse.h"

#include "RecordReader.h"

ComponentMonitorsResponse JsonDecoder<ComponentMonitorsResponse>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    return ComponentMonitorsResponse{r.required<QList<ComponentMonitor>>(u"monitors")};
}
