/*
 * Maps a monitor's status and type, and the service's trend and region words, to the symbol names,
 * tints and text that rows and detail views show. Each status has its own symbol and tint, and
 * unknown falls through to a neutral question mark in gray. The status word and type badge come
 * from Monitor::textForm, capitalized or upper-cased.
 */
#include "MonitorLook.h"

#include "TextFormat.h"

QString monitorStatusSymbol(Monitor::MonitorStatus status)
{
    switch (status) {
    case Monitor::MonitorStatus::operational:
        return QStringLiteral("checkmark.circle.fill");
    case Monitor::MonitorStatus::degraded:
        return QStringLiteral("exclamationmark.triangle.fill");
    case Monitor::MonitorStatus::down:
        return QStringLiteral("xmark.circle.fill");
    case Monitor::MonitorStatus::paused:
        return QStringLiteral("pause.circle.fill");
    case Monitor::MonitorStatus::unknown:
        // Unknown breaks out instead of returning, so the fallback after the switch covers it
        // along with any value outside the listed enumerators.
        break;
    }
    return QStringLiteral("questionmark.circle");
}

Tint monitorStatusColor(Monitor::MonitorStatus status)
{
    switch (status) {
    case Monitor::MonitorStatus::operational:
        return Tint::green;
    case Monitor::MonitorStatus::degraded:
        return Tint::orange;
    case Monitor::MonitorStatus::down:
        return Tint::red;
    case Monitor::MonitorStatus::paused:
        return Tint::secondary;
    case Monitor::MonitorStatus::unknown:
        break;
    }
    return Tint::gray;
}

QString monitorStatusWord(Monitor::MonitorStatus status)
{
    return capitalizeWords(Monitor::textForm(status));
}

QString monitorTypeBadgeText(Monitor::MonitorType type)
{
    return Monitor::textForm(type).toUpper();
}

Tint trendColor(const QString& trend)
{
    // Lower-casing first makes "Up", "UP" and "up" all read as rising; an empty or unlisted word
    // takes blue.
    const QString word = trend.toLower();
    if (word == u"up")
        return Tint::green;
    if (word == u"down")
        return Tint::red;
    return Tint::blue;
}

QString trendArrowSymbol(const QString& trend)
{
    const QString word = trend.toLower();
    if (word == u"up")
        return QStringLiteral("arrow.up.right");
    if (word == u"down")
        return QStringLiteral("arrow.down.right");
    return QStringLiteral("arrow.right");
}

Tint regionStatusColor(const QString& status)
{
    const QString word = status.toLower();
    if (word == u"up")
        return Tint::green;
    if (word == u"down")
        return Tint::red;
    if (word == u"degraded")
        return Tint::orange;
    return Tint::gray;
}

QString monitorAccessibleSummary(const Monitor& monitor)
{
    // The three-argument arg substitutes in one pass, so a "%2" inside a monitor's name stays
    // literal instead of being replaced by the status word.
    return QStringLiteral("%1, %2, %3")
        .arg(monitor.name, monitorStatusWord(monitor.status), monitorTypeBadgeText(monitor.type));
}
