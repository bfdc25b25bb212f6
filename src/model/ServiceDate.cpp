/*
 * Parses strict internet date-time text into UTC instants and formats instants back. One template
 * parser works on both UTF-16 views and UTF-8 bytes through the unit and length overloads. It
 * checks fixed-position digits and separators, then an optional fraction and a required zone, then
 * calendar ranges, and converts to epoch milliseconds with daysFromCivil. The public entry points
 * wrap the result in a QDateTime, and the decoder maps each failure to a DecodingError.
 */
#include "ServiceDate.h"

#include "DecodingError.h"
#include "JsonValueAccess.h"

#include <QStringView>

namespace {

// The code unit at `pos` of a UTF-16 or UTF-8 text; beyond ASCII nothing here matches it.
char16_t unit(QStringView text, qsizetype pos)
{
    return text[pos].unicode();
}

char16_t unit(std::string_view text, qsizetype pos)
{
    // Casting through unsigned char keeps bytes above 0x7F positive, so a UTF-8 lead or
    // continuation byte never equals an ASCII character.
    return static_cast<unsigned char>(text[size_t(pos)]);
}

qsizetype length(QStringView text)
{
    return text.size();
}

qsizetype length(std::string_view text)
{
    return qsizetype(text.size());
}

// Reads `count` ASCII digits at `pos`; -1 when any is not one. Unicode digits are refused.
template <typename Text>
int digits(Text text, qsizetype pos, int count)
{
    // A field running past the end fails here, so short text such as "2025-03" gives -1 rather
    // than reading out of range.
    if (pos + count > length(text))
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = unit(text, pos + i);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date (the civil-from-days inverse).
qint64 daysFromCivil(int year, int month, int day)
{
    // Counting from March puts February 29 at the year's end. Trace for 1970-01-01: year becomes
    // 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 + 135080 - 719468
    // gives 0.
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

template <typename Text>
bool charAt(Text text, qsizetype pos, char16_t expected)
{
    return pos < length(text) && unit(text, pos) == expected;
}

// The instant in milliseconds since the epoch, or nothing.
template <typename Text>
std::optional<qint64> parseDate(Text text)
{
    // YYYY-MM-DDTHH:MM:SS
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    // All six fields are read before any separator is checked, and each yields -1 when the text is
    // short or holds a non-digit.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    if (!charAt(text, 4, u'-') || !charAt(text, 7, u'-') || !charAt(text, 10, u'T')
        || !charAt(text, 13, u':') || !charAt(text, 16, u':'))
        return std::nullopt;

    qsizetype pos = 19;
    int millisecond = 0;
    // Any number of fraction digits is accepted, but only the first three count, truncated: ".5"
    // becomes 500 ms and ".123456" 123 ms. A dot with no digit after it is refused.
    if (charAt(text, pos, u'.')) {
        ++pos;
        const qsizetype fractionStart = pos;
        while (pos < length(text) && unit(text, pos) >= u'0' && unit(text, pos) <= u'9') {
            if (pos - fractionStart < 3)
                millisecond = millisecond * 10 + (unit(text, pos) - u'0');
            ++pos;
        }
        const qsizetype fractionDigits = pos - fractionStart;
        if (fractionDigits == 0)
            return std::nullopt;
        for (qsizetype i = fractionDigits; i < 3; ++i)
            millisecond *= 10;
    }

    int offsetSeconds = 0;
    if (charAt(text, pos, u'Z')) {
        ++pos;
    } else if (charAt(text, pos, u'+') || charAt(text, pos, u'-')) {
        const int sign = unit(text, pos) == u'-' ? -1 : 1;
        const int offsetHours = digits(text, pos + 1, 2);
        const int offsetMinutes = digits(text, pos + 4, 2);
        if (offsetHours < 0 || offsetMinutes < 0 || !charAt(text, pos + 3, u':') || offsetHours > 23
            || offsetMinutes > 59)
            return std::nullopt;
        // "-05:00" gives -18000, which the subtraction below turns into adding five hours to reach
        // UTC.
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != length(text))
        return std::nullopt;

    // The range checks run after the shape checks. A second of 60 is refused, and February 29
    // passes only in leap years.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23
        || minute > 59 || second > 59)
        return std::nullopt;
    const qint64 seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return seconds * 1000 + millisecond;
}

} // namespace

std::optional<QDateTime> parseServiceDate(QStringView text)
{
    if (const auto msecs = parseDate(text))
        return QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
    return std::nullopt;
}

std::optional<QDateTime> parseServiceDate(std::string_view utf8)
{
    if (const auto msecs = parseDate(utf8))
        return QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
    return std::nullopt;
}

QDateTime decodeServiceDate(const JsonValue& value, const CodingPath& path)
{
    // Dates are ASCII: read in place, and make a text only for the error.
    std::string_view text;
    // Undefined is tested first, so element() is called only for a present value. A nonzero get
    // result means the value is not a string.
    if (value.isUndefined() || JsonValueAccess::element(value).get_string().get(text)) {
        const JsonValue::Type type = value.type();
        if (type == JsonValue::Type::Null || type == JsonValue::Type::Undefined)
            throw DecodingError::valueNotFound(path, u"a date text");
        throw DecodingError::typeMismatch(path, u"a date text", value);
    }
    if (const auto msecs = parseDate(text))
        return QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
    // The value's text form is built only on this failure path.
    throw DecodingError::dataCorrupted(path, QStringLiteral("Cannot decode date: ") + value.toString());
}

QString encodeServiceDate(const QDateTime& dateTime)
{
    // A UTC QDateTime prints "Z"; ISODate drops the milliseconds.
    return dateTime.toUTC().toString(Qt::ISODate);
}
