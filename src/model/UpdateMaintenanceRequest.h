#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A change to a maintenance window; with no field present it is written as {}.
// toJson(): snake_case members; an absent optional field is left out, a present empty text is
// written as ""; time points as UTC internet date-time with whole seconds and "Z".
struct UpdateMaintenanceRequest
{
    std::optional<QString> title;
    std::optional<QString> message;
    std::optional<QDateTime> startAt;
    std::optional<QDateTime> endAt;
    std::optional<QString> affectedComponents;
    std::optional<QString> affectedMonitorIds;

    bool operator==(const UpdateMaintenanceRequest&) const = default;

    QJsonObject toJson() const;
};
