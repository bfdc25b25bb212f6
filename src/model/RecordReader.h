#pragma once

#include "CodingPath.h"
#include "DecodingError.h"
#include "JsonDecoder.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QVarLengthArray>

#include <optional>

// Reads one JSON object as a record. The object's member names are converted from snake_case to
// camelCase once (KeyConversion), and the record asks by its camelCase field name:
//
//   page.name = r.requiredString(u"name");          // "name"
//   page.createdAt = r.optionalDate(u"createdAt");  // "created_at" or "createdAt"
//
// Strict types: a text is only a JSON string, an integer only an integral JSON number in the
// signed 64-bit range, a number any JSON number, a flag only true/false.
// required*: absent -> key not found, null -> value not found, wrong type -> type mismatch.
// optional*: absent or null -> nullopt, wrong type -> type mismatch.
// Errors name the member's path with the key as it arrived on the wire (or, for an absent
// member, its snake_case form).
class RecordReader
{
public:
    // Throws type mismatch (value not found for null) unless `value` is an object.
    // The reader refers to `path`, which must outlive it (decoders pass their own parameter).
    RecordReader(const QJsonValue& value, const CodingPath& path);
    RecordReader(const QJsonValue& value, CodingPath&& path) = delete;

    const CodingPath& path() const { return *m_path; }

    // The member's raw value: Undefined when absent, Null when null.
    QJsonValue value(QStringView key) const;
    bool contains(QStringView key) const;
    // Absent or null.
    bool isAbsentOrNull(QStringView key) const;
    CodingPath pathFor(QStringView key) const;

    QString requiredString(QStringView key) const;
    std::optional<QString> optionalString(QStringView key) const;

    qint64 requiredInteger(QStringView key) const;
    std::optional<qint64> optionalInteger(QStringView key) const;

    double requiredDouble(QStringView key) const;
    std::optional<double> optionalDouble(QStringView key) const;

    bool requiredBool(QStringView key) const;
    std::optional<bool> optionalBool(QStringView key) const;

    QDateTime requiredDate(QStringView key) const;
    std::optional<QDateTime> optionalDate(QStringView key) const;

    // A text that must parse as an absolute-or-relative URL; the empty text never does
    // (data corrupted).
    std::optional<QUrl> optionalUrl(QStringView key) const;

    // An identifier that may come as an integral number (its decimal text) or as a text. The
    // integer reading is tried first; when both fail, the text reading's error is thrown.
    QString requiredFlexibleIdentifier(QStringView key) const;

    template <typename T>
    T required(QStringView key) const
    {
        const Member* member = find(key);
        if (!member)
            throw DecodingError::keyNotFound(pathFor(key), wireKeyFor(key));
        return JsonDecoder<T>::decode(member->value, m_path->borrowingKey(member->wireKey));
    }

    template <typename T>
    std::optional<T> optional(QStringView key) const
    {
        const Member* member = find(key);
        if (!member || member->value.isNull())
            return std::nullopt;
        return JsonDecoder<T>::decode(member->value, m_path->borrowingKey(member->wireKey));
    }

    // The plain JSON readers, usable on any value (list elements, map values).
    static QString readString(const QJsonValue& value, const CodingPath& path);
    static qint64 readInteger(const QJsonValue& value, const CodingPath& path);
    static double readDouble(const QJsonValue& value, const CodingPath& path);
    static bool readBool(const QJsonValue& value, const CodingPath& path);
    // Whether `value` is an integral JSON number in the signed 64-bit range.
    static std::optional<qint64> integerValue(const QJsonValue& value);

private:
    struct Member
    {
        QString key;     // converted
        QString wireKey; // as received
        QJsonValue value;
    };

    const Member* find(QStringView key) const;
    QString wireKeyFor(QStringView key) const;

    const CodingPath* m_path;
    QVarLengthArray<Member, 24> m_members;
};

// Plain JSON value decoders, so lists of them read through decodeJson as well.
template <>
struct JsonDecoder<QString>
{
    static QString decode(const QJsonValue& v, const CodingPath& p) { return RecordReader::readString(v, p); }
};
template <>
struct JsonDecoder<qint64>
{
    static qint64 decode(const QJsonValue& v, const CodingPath& p) { return RecordReader::readInteger(v, p); }
};
template <>
struct JsonDecoder<double>
{
    static double decode(const QJsonValue& v, const CodingPath& p) { return RecordReader::readDouble(v, p); }
};
template <>
struct JsonDecoder<bool>
{
    static bool decode(const QJsonValue& v, const CodingPath& p) { return RecordReader::readBool(v, p); }
};
template <>
struct JsonDecoder<QDateTime>
{
    static QDateTime decode(const QJsonValue& v, const CodingPath& p);
};
