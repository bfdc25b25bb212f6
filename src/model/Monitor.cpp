/*
 * Maps monitor types and statuses to and from their service texts and decodes a monitor record.
 * The text tables are indexed by enumerator position, so textForm and typeFromText rely on the
 * enum order in Monitor.h matching the table order. The decoder rejects an unknown "type" text but
 * maps an unknown "state" word to unknown. An "enabled" of false overrides the state entirely.
 */
#include "Monitor.h"

#include "RecordReader.h"

namespace {

// Same order as MonitorType: index 0 is http and index 6 is site.
const QString typeTexts[] = {
    QStringLiteral("http"), QStringLiteral("tcp"), QStringLiteral("dns"), QStringLiteral("smtp"),
    QStringLiteral("custom"), QStringLiteral("api"), QStringLiteral("site"),
};

const QString statusTexts[] = {
    QStringLiteral("operational"), QStringLiteral("degraded"), QStringLiteral("down"),
    QStringLiteral("paused"), QStringLiteral("unknown"),
};

} // namespace

QString Monitor::textForm(MonitorType type)
{
    // Returns the entry at the enumerator's position; MonitorType::dns, position 2, gives "dns".
    return typeTexts[static_cast<int>(type)];
}

QString Monitor::textForm(MonitorStatus status)
{
    return statusTexts[static_cast<int>(status)];
}

std::optional<Monitor::MonitorType> Monitor::typeFromText(QStringView text)
{
    // Compares exactly, case included, against the seven type texts, so "HTTP" gives nothing.
    for (int i = 0; i < 7; ++i) {
        if (typeTexts[i] == text)
            return static_cast<MonitorType>(i);
    }
    return std::nullopt;
}

std::optional<Monitor::MonitorStatus> Monitor::statusFromState(const QString& state)
{
    // Lower-casing first lets "UP" and "Partial-Outage" match. "partial_outage", with an
    // underscore, still does not.
    const QString word = state.toLower();
    if (word == u"up" || word == u"operational")
        return MonitorStatus::operational;
    if (word == u"down")
        return MonitorStatus::down;
    if (word == u"degraded" || word == u"partial" || word == u"partial-outage")
        return MonitorStatus::degraded;
    if (word == u"paused")
        return MonitorStatus::paused;
    return std::nullopt;
}

Monitor JsonDecoder<Monitor>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"id", u"type", u"name", u"target", u"enabled", u"state", u"updatedAt", u"intervalSeconds", u"statusPageId"};
    const RecordReader r(value, path, fields);
    Monitor monitor;
    monitor.id = r.requiredFlexibleIdentifier(u"id");
    if (const auto text = r.optionalString(u"type")) {
        const auto type = Monitor::typeFromText(*text);
        // An absent or null "type" keeps the custom default. Only a present, unknown text throws,
        // with the path of the key as it was sent.
        if (!type)
            throw DecodingError::dataCorrupted(r.pathFor(u"type"),
                                               QStringLiteral("Unknown monitor type \"%1\".").arg(*text));
        monitor.type = *type;
    }
    monitor.name = r.requiredString(u"name");
    monitor.url = r.optionalString(u"target");

    // A disabled monitor is paused whatever its state says; the state is then not read at all.
    if (r.optionalBool(u"enabled") == false) {
        monitor.isPaused = true;
        monitor.status = Monitor::MonitorStatus::paused;
    } else if (const auto state = r.optionalString(u"state")) {
        // This branch runs when "enabled" is true or absent. An unrecognised word becomes unknown,
        // and a missing state leaves the default unknown.
        monitor.status = Monitor::statusFromState(*state).value_or(Monitor::MonitorStatus::unknown);
    }

    monitor.configUpdatedAt = r.optionalDate(u"updatedAt");
    monitor.intervalSeconds = r.optionalInteger(u"intervalSeconds");
    monitor.statusPageId = r.optionalString(u"statusPageId");
    return monitor;
}
