/*
 * Reads one incident from a JSON object through RecordReader. Only id, title and createdAt are
 * required; the other members may be absent. The decoder works out acknowledged from the
 * acknowledgement time before it computes status, because deriveStatus needs that flag. textForm
 * turns a status back into its text.
 */
#include "Incident.h"

#include "RecordReader.h"

QString Incident::textForm(IncidentStatus status)
{
    switch (status) {
    case IncidentStatus::active:
        return QStringLiteral("active");
    case IncidentStatus::acknowledged:
        return QStringLiteral("acknowledged");
    case IncidentStatus::resolved:
        return QStringLiteral("resolved");
    case IncidentStatus::completed:
        break;
    }
    // Reached for completed and for any value outside the four enumerators.
    return QStringLiteral("completed");
}

Incident::IncidentStatus Incident::deriveStatus(std::optional<std::string_view> incidentStateId, bool acknowledged)
{
    // An absent id never equals "4", "2" or "3", so it falls through to the flag. For example, no
    // id with acknowledged false gives active, while id "3" gives acknowledged whatever the flag
    // says.
    if (incidentStateId == "4")
        return IncidentStatus::resolved;
    if (incidentStateId == "2" || incidentStateId == "3")
        return IncidentStatus::acknowledged;
    return acknowledged ? IncidentStatus::acknowledged : IncidentStatus::active;
}

Incident JsonDecoder<Incident>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"id", u"title", u"message", u"createdAt", u"updatedAt", u"endedAt", u"acknowledgedAt", u"assignedToUserId", u"componentId", u"statusPageId", u"severityName", u"incidentState", u"incidentStateId"};
    const RecordReader r(value, path, fields);
    Incident incident;
    incident.id = r.requiredString(u"id");
    incident.title = r.requiredString(u"title");
    incident.message = r.optionalString(u"message");
    incident.createdAt = r.requiredDate(u"createdAt");
    incident.updatedAt = r.optionalDate(u"updatedAt");
    incident.resolvedAt = r.optionalDate(u"endedAt");
    const std::optional<std::string_view> acknowledgedAt = r.optionalUtf8(u"acknowledgedAt");
    // Only a present, non-empty text counts, so an empty string leaves the incident
    // unacknowledged.
    incident.acknowledged = acknowledgedAt && !acknowledgedAt->empty();
    incident.assignedTo = r.optionalString(u"assignedToUserId");
    incident.componentId = r.optionalString(u"componentId");
    incident.statusPageId = r.optionalString(u"statusPageId");
    incident.severityName = r.optionalString(u"severityName");
    incident.incidentState = r.optionalString(u"incidentState");
    incident.status = Incident::deriveStatus(r.optionalUtf8(u"incidentStateId"), incident.acknowledged);
    return incident;
}
