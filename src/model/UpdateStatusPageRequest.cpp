/*
 * Builds a status page change body with only the set title and description.
 */
#include "UpdateStatusPageRequest.h"

QJsonObject UpdateStatusPageRequest::toJson() const
{
    QJsonObject json;
    if (title)
        json.insert(QStringLiteral("title"), *title);
    if (description)
        json.insert(QStringLiteral("description"), *description);
    return json;
}
