#include "Team.h"

#include "RecordReader.h"

Team JsonDecoder<Team>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    Team team;
    team.id = r.requiredString(u"id");
    team.name = r.requiredString(u"name");
    return team;
}
