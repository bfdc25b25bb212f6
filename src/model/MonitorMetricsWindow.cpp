/*
 * Decodes one metrics window so that a bad field costs only that field. Every field except the two
 * trends is read through lenient, which turns a DecodingError from the reader into an absent
 * value. The trends are taken as raw values and classified by decodeTrend. Only the RecordReader
 * constructor, which runs outside any lenient call, can still throw, and it does so for a
 * non-object window.
 */
#include "MonitorMetricsWindow.h"

#include "RecordReader.h"

namespace {

// The window's lenient rule: a field that does not read is absent, and reading goes on.
template <typename Read>
auto lenient(Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const DecodingError&) {
        // Each read here returns a std::optional, so the empty value converts to the lambda's
        // result type.
        return std::nullopt;
    }
}

} // namespace

std::optional<QString> MonitorMetricsWindow::decodeTrend(const JsonValue& member)
{
    if (member.isString())
        return member.toString();
    if (member.isNumber()) {
        const double d = member.toDouble();
        // The 0.001 margins absorb tiny changes: 0.0005 gives "stable", 0.002 gives "up" and -0.5
        // gives "down".
        if (d > 0.001)
            return QStringLiteral("up");
        if (d < -0.001)
            return QStringLiteral("down");
        return QStringLiteral("stable");
    }
    return std::nullopt;
}

MonitorMetricsWindow JsonDecoder<MonitorMetricsWindow>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"avgMs", u"uptimePercentage", u"uptimeTrend", u"responseTimeTrend", u"responseTimeChange", u"state", u"updated", u"latency", u"latencyPoints", u"regionStates", u"apdex", u"apdexChange"};
    const RecordReader r(value, path, fields);
    MonitorMetricsWindow window;
    window.avgMs = lenient([&] { return r.optionalDouble(u"avgMs"); });
    window.uptimePercentage = lenient([&] { return r.optionalDouble(u"uptimePercentage"); });
    // Raw values are used instead of the reader's typed ones so that a number trend is accepted.
    // Null, a flag or an object gives absent without any error.
    window.uptimeTrend = MonitorMetricsWindow::decodeTrend(r.value(u"uptimeTrend"));
    window.responseTimeTrend = MonitorMetricsWindow::decodeTrend(r.value(u"responseTimeTrend"));
    window.responseTimeChange = lenient([&] { return r.optionalDouble(u"responseTimeChange"); });
    window.state = lenient([&] { return r.optionalString(u"state"); });
    window.updated = lenient([&] { return r.optionalDate(u"updated"); });
    window.latency = lenient([&] { return r.optional<QList<qint64>>(u"latency"); });
    window.latencyPoints = lenient([&] { return r.optional<QList<LatencyPoint>>(u"latencyPoints"); });
    window.regionStates = lenient([&] { return r.optional<QList<RegionState>>(u"regionStates"); });
    window.apdex = lenient([&] { return r.optionalDouble(u"apdex"); });
    window.apdexChange = lenient([&] { return r.optionalDouble(u"apdexChange"); });
    return window;
}
