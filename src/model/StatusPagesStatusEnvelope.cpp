#include "StatusPagesStatusEnvelope.h"

#include "RecordReader.h"

StatusPagesStatusEnvelope JsonDecoder<StatusPagesStatusEnvelope>::decode(const QJsonValue& value, const CodingPath& path)
{
    const RecordReader r(value, path);
    return StatusPagesStatusEnvelope{r.required<QList<PageStatusEntry>>(u"statusPages")};
}
