#include "IncidentStatesEnvelope.h"

#include "RecordReader.h"

IncidentStatesEnvelope JsonDecoder<IncidentStatesEnvelope>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    return IncidentStatesEnvelope{r.required<QList<IncidentState>>(u"incidentStates")};
}
