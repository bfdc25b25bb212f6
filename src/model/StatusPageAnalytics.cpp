/*
 * Decodes a status page's view count for one period. Both members are required, and viewCount must
 * be an integral JSON number in the signed 64-bit range.
 */
#include "StatusPageAnalytics.h"

#include "RecordReader.h"

StatusPageAnalytics JsonDecoder<StatusPageAnalytics>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"period", u"viewCount"};
    const RecordReader r(value, path, fields);
    StatusPageAnalytics analytics;
    analytics.period = r.requiredString(u"period");
    analytics.viewCount = r.requiredInteger(u"viewCount");
    return analytics;
}
