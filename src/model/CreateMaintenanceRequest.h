#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The body of a new maintenance window. The id lists travel as one comma-joined text each.
// toJson(): snake_case members; an absent optional field is left out, a present empty text is
// written as ""; time points as UTC internet date-time with whole seconds and "Z".
struct CreateMaintenanceRequest
{
    QString title;
    std::optional<QString> message;
    QString statusPageId;
    QDateTime startAt;
    QDateTime endAt;
    std::optional<QString> affectedComponents;
    std::optional<QString> affectedMonitorIds;

    bool operator==(const CreateMaintenanceRequest&) const = default;

    QJsonObject toJson() const;
};
