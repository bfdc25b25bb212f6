/*
 * Decodes the four windows keyed "1h", "24h", "7d" and "30d". Each may be missing, and a present
 * window goes through the window decoder, whose errors are not caught here.
 */
#include "MonitorMetricsWindows.h"

#include "RecordReader.h"

MonitorMetricsWindows JsonDecoder<MonitorMetricsWindows>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"1h", u"24h", u"7d", u"30d"};
    const RecordReader r(value, path, fields);
    MonitorMetricsWindows windows;
    windows.oneHour = r.optional<MonitorMetricsWindow>(u"1h");
    windows.twentyFourHours = r.optional<MonitorMetricsWindow>(u"24h");
    windows.sevenDays = r.optional<MonitorMetricsWindow>(u"7d");
    windows.thirtyDays = r.optional<MonitorMetricsWindow>(u"30d");
    return windows;
}
