#include "TeamMembership.h"

#include "RecordReader.h"

TeamMembership JsonDecoder<TeamMembership>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    TeamMembership membership;
    membership.teamId = r.requiredString(u"teamId");
    membership.userId = r.requiredString(u"userId");
    membership.role = r.optionalString(u"role");
    return membership;
}
