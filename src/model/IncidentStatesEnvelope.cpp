/*
 * Reads the incident-states answer, an object whose required incidentStates member is read as a
 * list of IncidentState records.
 */
#include "IncidentStatesEnvelope.h"

#include "RecordReader.h"

IncidentStatesEnvelope JsonDecoder<IncidentStatesEnvelope>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"incidentStates"};
    const RecordReader r(value, path, fields);
    return IncidentStatesEnvelope{r.required<QList<IncidentState>>(u"incidentStates")};
}
