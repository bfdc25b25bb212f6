/*
 * Decodes the on-call status of the current user. "isOnCall" must be a flag and "userId" must be
 * text; both are required, and every other member is optional.
 */
#include "OnCallStatus.h"

#include "RecordReader.h"

OnCallStatus JsonDecoder<OnCallStatus>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"isOnCall", u"userId", u"userName", u"teamId", u"teamName", u"shiftStart", u"shiftEnd", u"overrideActive"};
    const RecordReader r(value, path, fields);
    OnCallStatus status;
    // A missing "isOnCall" throws rather than falling back to the false default.
    status.isOnCall = r.requiredBool(u"isOnCall");
    status.userId = r.requiredString(u"userId");
    status.userName = r.optionalString(u"userName");
    status.teamId = r.optionalString(u"teamId");
    status.teamName = r.optionalString(u"teamName");
    status.shiftStart = r.optionalDate(u"shiftStart");
    status.shiftEnd = r.optionalDate(u"shiftEnd");
    status.overrideActive = r.optionalBool(u"overrideActive");
    return status;
}
