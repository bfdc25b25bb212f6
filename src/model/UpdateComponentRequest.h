#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A change to a component (sent as "status" and "group_id").
// toJson(): snake_case members; an absent optional field is left out, a present empty text is
// written as ""; time points as UTC internet date-time with whole seconds and "Z".
struct UpdateComponentRequest
{
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> status;
    std::optional<QString> groupId;

    bool operator==(const UpdateComponentRequest&) const = default;

    QJsonObject toJson() const;
};
