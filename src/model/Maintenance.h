#pragma once

#include "JsonDecoder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One maintenance window. `status` is derived once, while reading, from the dates and
// Clock::now(): "scheduled", "in_progress", "completed", or, without any start, the service's
// own status text ("scheduled" when absent).
struct Maintenance
{
    static inline const QString scheduledStatus = QStringLiteral("scheduled");
    static inline const QString inProgressStatus = QStringLiteral("in_progress");
    static inline const QString completedStatus = QStringLiteral("completed");

    QString id;
    QString title;
    std::optional<QString> message;
    QString status;
    std::optional<QDateTime> scheduledFor; // "start_at"
    std::optional<QDateTime> startedAt;    // "started_at"
    std::optional<QDateTime> completedAt;  // "end_at"
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QStringList> componentIds; // "affected_components", one comma-joined text
    std::optional<QString> statusPageId;

    bool operator==(const Maintenance&) const = default;

    // The status from the dates, or nothing when there is no start and no passed end (then the
    // service's own text decides).
    static std::optional<QString> statusFromDates(const std::optional<QDateTime>& scheduledFor,
                                                  const std::optional<QDateTime>& startedAt,
                                                  const std::optional<QDateTime>& completedAt,
                                                  const QDateTime& now);
    // Splits at ",", dropping empty pieces, untrimmed; "" gives nothing, "," an empty list.
    static std::optional<QStringList> componentIdsFromText(const std::optional<QString>& text);
};

template <>
struct JsonDecoder<Maintenance>
{
    static Maintenance decode(const JsonValue& value, const CodingPath& path);
};
