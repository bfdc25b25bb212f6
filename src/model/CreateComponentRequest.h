#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The body of a new component.
// toJson(): snake_case members; an absent optional field is left out, a present empty text is
// written as ""; time points as UTC internet date-time with whole seconds and "Z".
struct CreateComponentRequest
{
    QString name;
    std::optional<QString> description;
    std::optional<QString> groupId;

    bool operator==(const CreateComponentRequest&) const = default;

    QJsonObject toJson() const;
};
