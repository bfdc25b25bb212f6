#pragma once

#include "JsonDecoder.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

// One incident of the account. `status` and `acknowledged` are derived once, while reading,
// from the state id and the acknowledgement time.
struct Incident
{
    enum class IncidentStatus { active, acknowledged, resolved, completed };

    QString id;
    IncidentStatus status = IncidentStatus::active;
    QString title;
    std::optional<QString> message;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QDateTime> resolvedAt; // read from "ended_at"
    bool acknowledged = false;
    std::optional<QString> assignedTo; // "assigned_to_user_id"
    std::optional<QString> componentId;
    std::optional<QString> statusPageId;
    std::optional<QString> severityName;
    std::optional<QString> incidentState;

    bool operator==(const Incident&) const = default;

    // "active", "acknowledged", "resolved", "completed".
    static QString textForm(IncidentStatus status);
    // The status an incident reads with: state "4" resolved; "2" or "3" acknowledged; otherwise
    // acknowledged when `acknowledged`, else active. The state id is compared exactly.
    static IncidentStatus deriveStatus(std::optional<std::string_view> incidentStateId, bool acknowledged);
};

template <>
struct JsonDecoder<Incident>
{
    static Incident decode(const JsonValue& value, const CodingPath& path);
};
