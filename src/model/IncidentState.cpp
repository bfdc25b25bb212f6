/*
 * Reads one incident-state record through RecordReader. All three members are required: id and
 * sortOrder as integers, stage as text.
 */
#include "IncidentState.h"

#include "RecordReader.h"

IncidentState JsonDecoder<IncidentState>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"id", u"stage", u"sortOrder"};
    const RecordReader r(value, path, fields);
    IncidentState state;
    state.id = r.requiredInteger(u"id");
    state.stage = r.requiredString(u"stage");
    state.sortOrder = r.requiredInteger(u"sortOrder");
    return state;
}
