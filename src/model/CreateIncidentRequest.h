#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The body of a new incident.
// toJson(): snake_case members; an absent optional field is left out, a present empty text is
// written as ""; time points as UTC internet date-time with whole seconds and "Z".
struct CreateIncidentRequest
{
    QString title;
    std::optional<QString> message;
    std::optional<QString> statusPageId;
    std::optional<QString> componentId;
    std::optional<QString> monitorId;
    bool notifySubscribers = false;

    bool operator==(const CreateIncidentRequest&) const = default;

    QJsonObject toJson() const;
};
