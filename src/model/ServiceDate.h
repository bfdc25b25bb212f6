#pragma once

#include "CodingPath.h"
#include "JsonValue.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

// Time points on the wire: internet date-time text, strictly
// YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM). Qt's own ISO parsing accepts far more
// (no zone, a space separator, a date alone), so it is never used for reading.

// The text's instant in UTC (milliseconds kept, further digits dropped), or nothing.
std::optional<QDateTime> parseServiceDate(QStringView text);
// The same for UTF-8 text as it arrived.
std::optional<QDateTime> parseServiceDate(std::string_view utf8);

// The decoder's date rule: a JSON string that parses, else DecodingError
// (type mismatch for a non-string, value not found for null, data corrupted with the message
// "Cannot decode date: " followed by the text).
QDateTime decodeServiceDate(const JsonValue& value, const CodingPath& path);

// The encoder's date form: UTC, whole seconds, "Z" (2025-03-01T14:30:00Z).
QString encodeServiceDate(const QDateTime& dateTime);
