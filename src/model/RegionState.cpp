/*
 * Decodes one probing region's object into a RegionState. The id, the status and avgMs are
 * required, while the name and the update text become nothing when absent or null.
 */
#include "RegionState.h"

#include "RecordReader.h"

RegionState JsonDecoder<RegionState>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"regionId", u"regionName", u"status", u"updated", u"avgMs"};
    const RecordReader r(value, path, fields);
    RegionState region;
    region.regionId = r.requiredString(u"regionId");
    region.regionName = r.optionalString(u"regionName");
    region.status = r.requiredString(u"status");
    region.updated = r.optionalString(u"updated");
    region.avgMs = r.requiredDouble(u"avgMs");
    return region;
}
