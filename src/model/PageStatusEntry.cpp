/*
 * Decodes one summary row. The id, the name and the nested status object are all required, and the
 * status goes through the OverallStatusDTO decoder, which needs both code and label.
 */
#include "PageStatusEntry.h"

#include "RecordReader.h"

PageStatusEntry JsonDecoder<PageStatusEntry>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"id", u"name", u"status"};
    const RecordReader r(value, path, fields);
    PageStatusEntry entry;
    entry.id = r.requiredString(u"id");
    entry.name = r.requiredString(u"name");
    entry.status = r.required<OverallStatusDTO>(u"status");
    return entry;
}
