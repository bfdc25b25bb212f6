/*
 * Builds a group change body; an unset name gives an empty object.
 */
#include "UpdateGroupRequest.h"

QJsonObject UpdateGroupRequest::toJson() const
{
    QJsonObject json;
    if (name)
        json.insert(QStringLiteral("name"), *name);
    return json;
}
