/*
 * Builds the JSON body of a component change: each set field becomes a member, groupId under
 * "group_id", and unset fields are left out.
 */
#include "UpdateComponentRequest.h"

QJsonObject UpdateComponentRequest::toJson() const
{
    QJsonObject json;
    if (name)
        json.insert(QStringLiteral("name"), *name);
    if (description)
        json.insert(QStringLiteral("description"), *description);
    if (status)
        json.insert(QStringLiteral("status"), *status);
    // Only the group id is renamed; the other members share their field names.
    if (groupId)
        json.insert(QStringLiteral("group_id"), *groupId);
    return json;
}
