#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// An update posted to an incident, optionally moving it to another state (resolving, too).
// toJson(): snake_case members; an absent optional field is left out, a present empty text is
// written as ""; time points as UTC internet date-time with whole seconds and "Z".
struct AppendIncidentUpdateRequest
{
    std::optional<QString> message;
    std::optional<QString> incidentStateId; // the decimal text of an IncidentState id
    bool appendUpdate = true;

    bool operator==(const AppendIncidentUpdateRequest&) const = default;

    QJsonObject toJson() const;
};
