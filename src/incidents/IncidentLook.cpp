/*
 * Maps an incident's status and severity name to the tints, labels and symbols used by the tab's
 * rows and the incident screen.
 */
#include "IncidentLook.h"

#include "MarqueeText.h"
#include "TextFormat.h"

using Status = Incident::IncidentStatus;

// Resolved and completed break out of the switch and share green with any value the switch does
// not name.
Tint incidentStatusColor(Status status)
{
    switch (status) {
    case Status::active:
        return Tint::red;
    case Status::acknowledged:
        return Tint::orange;
    case Status::resolved:
    case Status::completed:
        break;
    }
    return Tint::green;
}

// Upper-cases only the first character of Incident::textForm; an empty text stays empty.
QString incidentStatusLabel(Status status)
{
    const QString raw = Incident::textForm(status);
    return raw.left(1).toUpper() + raw.mid(1);
}

SymbolStyle incidentStatusSymbol(Status status)
{
    switch (status) {
    case Status::active:
        return {QStringLiteral("exclamationmark.triangle.fill"), Tint::red};
    case Status::acknowledged:
        return {QStringLiteral("eye.fill"), Tint::orange};
    case Status::resolved:
    case Status::completed:
        break;
    }
    return {QStringLiteral("checkmark.seal.fill"), Tint::green};
}

Tint severityColor(const QString& severityName)
{
    // Compared in lower case, so "Critical" and "CRITICAL" both give red; a name with extra
    // spaces, such as "critical ", matches nothing and gets gray.
    const QString name = severityName.toLower();
    if (name == u"critical")
        return Tint::red;
    if (name == u"major")
        return Tint::orange;
    if (name == u"minor")
        return Tint::yellow;
    if (name == u"maintenance")
        return Tint::blue;
    return Tint::gray;
}

QString severityLabel(const QString& severityName)
{
    // Shown in a badge, measured and drawn whole: a name as long as a message is cut first to
    // what one line can show.
    return capitalizeWords(MarqueeText::bounded(severityName));
}
