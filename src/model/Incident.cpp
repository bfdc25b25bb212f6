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
    return QStringLiteral("completed");
}

Incident::IncidentStatus Incident::deriveStatus(const std::optional<QString>& incidentStateId, bool acknowledged)
{
    if (incidentStateId == u"4")
        return IncidentStatus::resolved;
    if (incidentStateId == u"2" || incidentStateId == u"3")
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
    const std::optional<QString> acknowledgedAt = r.optionalString(u"acknowledgedAt");
    incident.acknowledged = acknowledgedAt && !acknowledgedAt->isEmpty();
    incident.assignedTo = r.optionalString(u"assignedToUserId");
    incident.componentId = r.optionalString(u"componentId");
    incident.statusPageId = r.optionalString(u"statusPageId");
    incident.severityName = r.optionalString(u"severityName");
    incident.incidentState = r.optionalString(u"incidentState");
    incident.status = Incident::deriveStatus(r.optionalString(u"incidentStateId"), incident.acknowledged);
    return incident;
}
