/*
 * Decodes a summary status and maps its code onto a page status through the numeric position of
 * StatusPage::StatusPageStatus.
 */
#include "OverallStatusDTO.h"

#include "RecordReader.h"

OverallStatusDTO JsonDecoder<OverallStatusDTO>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"code", u"label"};
    const RecordReader r(value, path, fields);
    OverallStatusDTO status;
    status.code = r.requiredString(u"code");
    status.label = r.requiredString(u"label");
    return status;
}

int overallStatusCodeIndex(const QString& code)
{
    if (code == u"operational")
        return 0;
    if (code == u"degraded")
        return 1;
    if (code == u"major-outage")
        return 2;
    if (code == u"maintenance")
        return 3;
    // Any other text gives 4, including a different case such as "Operational".
    return 4;
}

StatusPage::StatusPageStatus pageStatusForOverallCode(const QString& code)
{
    // The cast relies on the enumerators keeping the order operational, degraded, down,
    // maintenance, unknown; for example "maintenance" gives 3.
    return static_cast<StatusPage::StatusPageStatus>(overallStatusCodeIndex(code));
}
