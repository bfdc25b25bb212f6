/*
 * Decodes a team object. The id and the name must both be JSON strings, so a numeric id is a type
 * mismatch.
 */
#include "Team.h"

#include "RecordReader.h"

Team JsonDecoder<Team>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"id", u"name"};
    const RecordReader r(value, path, fields);
    Team team;
    team.id = r.requiredString(u"id");
    team.name = r.requiredString(u"name");
    return team;
}
