/*
 * Builds the JSON body of a maintenance change, writing only the set fields under snake_case
 * names, so with nothing set the result is {}.
 */
#include "UpdateMaintenanceRequest.h"

#include "ServiceDate.h"

QJsonObject UpdateMaintenanceRequest::toJson() const
{
    QJsonObject json;
    if (title)
        json.insert(QStringLiteral("title"), *title);
    if (message)
        json.insert(QStringLiteral("message"), *message);
    // Both time points are written through encodeServiceDate rather than inserted as QDateTime
    // values.
    if (startAt)
        json.insert(QStringLiteral("start_at"), encodeServiceDate(*startAt));
    if (endAt)
        json.insert(QStringLiteral("end_at"), encodeServiceDate(*endAt));
    if (affectedComponents)
        json.insert(QStringLiteral("affected_components"), *affectedComponents);
    if (affectedMonitorIds)
        json.insert(QStringLiteral("affected_monitor_ids"), *affectedMonitorIds);
    return json;
}
