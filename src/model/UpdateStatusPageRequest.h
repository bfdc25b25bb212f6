#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A change to a status page.
// toJson(): snake_case members; an absent optional field is left out, a present empty text is
// written as ""; time points as UTC internet date-time with whole seconds and "Z".
struct UpdateStatusPageRequest
{
    std::optional<QString> title;
    std::optional<QString> description;

    bool operator==(const UpdateStatusPageRequest&) const = default;

    QJsonObject toJson() const;
};
