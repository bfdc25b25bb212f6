#include "PageStatusEntry.h"

#include "RecordReader.h"

PageStatusEntry JsonDecoder<PageStatusEntry>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    PageStatusEntry entry;
    entry.id = r.requiredString(u"id");
    entry.name = r.requiredString(u"name");
    entry.status = r.required<OverallStatusDTO>(u"status");
    return entry;
}
