#include "StatusPageAnalytics.h"

#include "RecordReader.h"

StatusPageAnalytics JsonDecoder<StatusPageAnalytics>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    StatusPageAnalytics analytics;
    analytics.period = r.requiredString(u"period");
    analytics.viewCount = r.requiredInteger(u"viewCount");
    return analytics;
}
