#include "IncidentState.h"

#include "RecordReader.h"

IncidentState JsonDecoder<IncidentState>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    IncidentState state;
    state.id = r.requiredInteger(u"id");
    state.stage = r.requiredString(u"stage");
    state.sortOrder = r.requiredInteger(u"sortOrder");
    return state;
}
