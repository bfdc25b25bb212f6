/*
 * Decodes the required monitors list, each element decoded as a ComponentMonitor.
 */
#include "ComponentMonitorsResponse.h"

#include "RecordReader.h"

ComponentMonitorsResponse JsonDecoder<ComponentMonitorsResponse>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"monitors"};
    const RecordReader r(value, path, fields);
    return ComponentMonitorsResponse{r.required<QList<ComponentMonitor>>(u"monitors")};
}
