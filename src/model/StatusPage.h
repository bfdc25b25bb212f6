#pragma once

#include "JsonDecoder.h"
#include "StatusPageMetric.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One status page of the account.
struct StatusPage
{
    enum class StatusPageStatus { operational, degraded, down, maintenance, unknown };

    QString id;
    QString name;
    std::optional<QString> slug;
    std::optional<QUrl> url;
    std::optional<QString> description;
    StatusPageStatus status = StatusPageStatus::unknown;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QList<StatusPageMetric>> metrics;

    bool operator==(const StatusPage&) const = default;

    // "operational", "degraded", "down", "maintenance", "unknown".
    static QString textForm(StatusPageStatus status);
    // The case whose text form equals `text` exactly, or nothing.
    static std::optional<StatusPageStatus> statusFromText(QStringView text);
};

template <>
struct JsonDecoder<StatusPage>
{
    static StatusPage decode(const JsonValue& value, const CodingPath& path);
};
