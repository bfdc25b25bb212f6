#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A change to a component group.
// toJson(): snake_case members; an absent optional field is left out, a present empty text is
// written as ""; time points as UTC internet date-time with whole seconds and "Z".
struct UpdateGroupRequest
{
    std::optional<QString> name;

    bool operator==(const UpdateGroupRequest&) const = default;

    QJsonObject toJson() const;
};
