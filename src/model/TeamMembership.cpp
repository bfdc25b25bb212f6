/*
 * Decodes a team membership. The team and user ids must be JSON strings, while the role is
 * optional and becomes nothing when absent or null.
 */
#include "TeamMembership.h"

#include "RecordReader.h"

TeamMembership JsonDecoder<TeamMembership>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"teamId", u"userId", u"role"};
    const RecordReader r(value, path, fields);
    TeamMembership membership;
    membership.teamId = r.requiredString(u"teamId");
    membership.userId = r.requiredString(u"userId");
    membership.role = r.optionalString(u"role");
    return membership;
}
