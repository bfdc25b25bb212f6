/*
 * Declares the on-call status record, with member-wise equality, and its decoder specialization.
 * Required members have plain types; optional ones use std::optional.
 */
#pragma once

#include "JsonDecoder.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The on-call status of the user whose key is in use.
struct OnCallStatus
{
    bool isOnCall = false;
    QString userId;
    std::optional<QString> userName;
    std::optional<QString> teamId;
    std::optional<QString> teamName;
    std::optional<QDateTime> shiftStart;
    std::optional<QDateTime> shiftEnd;
    // Stored as an optional flag so that an absent value stays distinct from false.
    std::optional<bool> overrideActive;

    bool operator==(const OnCallStatus&) const = default;
};

template <>
struct JsonDecoder<OnCallStatus>
{
    static OnCallStatus decode(const JsonValue& value, const CodingPath& path);
};
