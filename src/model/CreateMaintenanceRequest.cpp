/*
 * Writes a new maintenance window's body. The status page id and both time points are always
 * present; the message and the affected id lists only when set.
 */
#include "CreateMaintenanceRequest.h"

#include "ServiceDate.h"

QJsonObject CreateMaintenanceRequest::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("title"), title);
    if (message)
        json.insert(QStringLiteral("message"), *message);
    json.insert(QStringLiteral("status_page_id"), statusPageId);
    // Both bounds are converted by encodeServiceDate rather than by QDateTime's own text form.
    json.insert(QStringLiteral("start_at"), encodeServiceDate(startAt));
    json.insert(QStringLiteral("end_at"), encodeServiceDate(endAt));
    if (affectedComponents)
        json.insert(QStringLiteral("affected_components"), *affectedComponents);
    if (affectedMonitorIds)
        json.insert(QStringLiteral("affected_monitor_ids"), *affectedMonitorIds);
    return json;
}
