#pragma once

#include "JsonDecoder.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One monitor of the account. `isPaused` and `status` are derived once, while reading, from
// "enabled" and "state".
struct Monitor
{
    enum class MonitorType { http, tcp, dns, smtp, custom, api, site };
    enum class MonitorStatus { operational, degraded, down, paused, unknown };

    QString id;
    MonitorType type = MonitorType::custom;
    QString name;
    std::optional<QString> url; // read from "target"
    MonitorStatus status = MonitorStatus::unknown;
    bool isPaused = false;
    std::optional<QDateTime> lastCheckTime; // never sent by the service
    std::optional<QDateTime> configUpdatedAt; // "updated_at"
    std::optional<qint64> intervalSeconds;
    std::optional<QString> statusPageId;

    bool operator==(const Monitor&) const = default;

    static QString textForm(MonitorType type);
    static QString textForm(MonitorStatus status);
    static std::optional<MonitorType> typeFromText(QStringView text);
    // The service's free state text, lower-cased, onto a status; nothing for unknown words.
    static std::optional<MonitorStatus> statusFromState(const QString& state);
};

template <>
struct JsonDecoder<Monitor>
{
    static Monitor decode(const JsonValue& value, const CodingPath& path);
};
