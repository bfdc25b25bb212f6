/*
 * Writes a new incident's body: the title and notify_subscribers always, the message and the page,
 * component and monitor ids only when set.
 */
#include "CreateIncidentRequest.h"

QJsonObject CreateIncidentRequest::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("title"), title);
    if (message)
        json.insert(QStringLiteral("message"), *message);
    if (statusPageId)
        json.insert(QStringLiteral("status_page_id"), *statusPageId);
    if (componentId)
        json.insert(QStringLiteral("component_id"), *componentId);
    if (monitorId)
        json.insert(QStringLiteral("monitor_id"), *monitorId);
    // This is written even when false, so the body always states whether subscribers are told.
    json.insert(QStringLiteral("notify_subscribers"), notifySubscribers);
    return json;
}
