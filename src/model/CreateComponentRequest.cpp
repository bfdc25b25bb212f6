/*
 * Writes a new component's body: the name always, the description and group_id only when set.
 */
#include "CreateComponentRequest.h"

QJsonObject CreateComponentRequest::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("name"), name);
    if (description)
        json.insert(QStringLiteral("description"), *description);
    if (groupId)
        json.insert(QStringLiteral("group_id"), *groupId);
    return json;
}
