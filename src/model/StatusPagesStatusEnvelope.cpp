/*
 * Decodes the status summary answer. Its statusPages list is required, and when it is absent the
 * key-not-found error names status_pages.
 */
#include "StatusPagesStatusEnvelope.h"

#include "RecordReader.h"

StatusPagesStatusEnvelope JsonDecoder<StatusPagesStatusEnvelope>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"statusPages"};
    const RecordReader r(value, path, fields);
    return StatusPagesStatusEnvelope{r.required<QList<PageStatusEntry>>(u"statusPages")};
}
