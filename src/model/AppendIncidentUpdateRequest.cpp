/*
 * Writes an incident update as a JSON body: the message and the state id only when set, and
 * append_update always, true unless changed.
 */
#include "AppendIncidentUpdateRequest.h"

QJsonObject AppendIncidentUpdateRequest::toJson() const
{
    QJsonObject json;
    if (message)
        json.insert(QStringLiteral("message"), *message);
    if (incidentStateId)
        json.insert(QStringLiteral("incident_state_id"), *incidentStateId);
    json.insert(QStringLiteral("append_update"), appendUpdate);
    return json;
}
