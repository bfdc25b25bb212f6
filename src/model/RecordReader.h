#pragma once

#include "CodingPath.h"
#include "DecodingError.h"
#include "JsonDecoder.h"
#include "JsonValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QVarLengthArray>

#include <initializer_list>
#include <optional>

// Reads one JSON object as a record. The object's member names are converted from snake_case to
// camelCase, and the record asks by its camelCase field name:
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
//
// A record that lists its fields up front (RecordReader::Fields, built once per record type)
// is read in one pass over the object: each member's key is compared with the fields'
// snake_case and camelCase spellings, and only a key under any other spelling (STATUS_PAGE_ID,
// user_ID) is converted. Where two members convert to one name (created_at and createdAt, or
// one key sent twice), the later one in the object wins.
class RecordReader
{
public:
    // The camelCase names a record reads, in the order it reads them.
    class Fields
    {
    public:
        Fields(std::initializer_list<QStringView> names);

    private:
        friend class RecordReader;
        struct Field
        {
            QString name;
            QString snakeCase; // empty when it would not convert back to `name`
        };
        // A spelling that converts to a field's name, as UTF-8 for comparing with wire keys.
        struct Spelling
        {
            QByteArray utf8;
            qsizetype field;
            QString text; // the same, shared with the field's name or snakeCase
        };
        qsizetype indexOf(QStringView name, qsizetype hint) const;
        bool isNamed(qsizetype field, QStringView name) const;
        qsizetype spellingOf(std::string_view key) const;
        QList<Field> m_fields;
        QList<Spelling> m_spellings;
        // Spellings by a hash of their length and end letters: -1 for none, else an index.
        static constexpr int tableSize = 256;
        qint8 m_table[tableSize];
    };

    // Throws type mismatch (value not found for null) unless `value` is an object.
    // The reader refers to `path` and `fields`, which must outlive it (decoders pass their own
    // parameter and a static field list).
    RecordReader(const JsonValue& value, const CodingPath& path);
    RecordReader(const JsonValue& value, const CodingPath& path, const Fields& fields);
    RecordReader(const JsonValue& value, CodingPath&& path) = delete;
    RecordReader(const JsonValue& value, CodingPath&& path, const Fields& fields) = delete;

    const CodingPath& path() const { return *m_path; }

    // The member's raw value: undefined when absent, null when null.
    JsonValue value(QStringView key) const;
    bool contains(QStringView key) const;
    // Absent or null.
    bool isAbsentOrNull(QStringView key) const;
    CodingPath pathFor(QStringView key) const;

    QString requiredString(QStringView key) const;
    std::optional<QString> optionalString(QStringView key) const;
    // The same text read in place, as UTF-8 that lives as long as the parse: for a value that is
    // only looked at, never kept, so reading it costs no copy.
    std::optional<std::string_view> optionalUtf8(QStringView key) const;

    qint64 requiredInteger(QStringView key) const;
    std::optional<qint64> optionalInteger(QStringView key) const;

    double requiredDouble(QStringView key) const;
    std::optional<double> optionalDouble(QStringView key) const;

    bool requiredBool(QStringView key) const;
    std::optional<bool> optionalBool(QStringView key) const;

    QDateTime requiredDate(QStringView key) const;
    std::optional<QDateTime> optionalDate(QStringView key) const;

    // A text that must parse as an absolute-or-relative URL; the empty text never does
    // (data corrupted). A host written with percent-escapes is read decoded.
    std::optional<QUrl> optionalUrl(QStringView key) const;

    // An identifier that may come as an integral number (its decimal text) or as a text. The
    // integer reading is tried first; when both fail, the text reading's error is thrown.
    QString requiredFlexibleIdentifier(QStringView key) const;

    template <typename T>
    T required(QStringView key) const
    {
        const Found member = find(key);
        if (member.value.isUndefined())
            throw DecodingError::keyNotFound(pathFor(key), wireKeyFor(key));
        return JsonDecoder<T>::decode(member.value, m_path->borrowingKey(member.wireKey));
    }

    template <typename T>
    std::optional<T> optional(QStringView key) const
    {
        const Found member = find(key);
        if (member.value.isUndefined() || member.value.isNull())
            return std::nullopt;
        return JsonDecoder<T>::decode(member.value, m_path->borrowingKey(member.wireKey));
    }

    // The plain JSON readers, usable on any value (list elements, map values).
    static QString readString(const JsonValue& value, const CodingPath& path);
    static qint64 readInteger(const JsonValue& value, const CodingPath& path);
    static double readDouble(const JsonValue& value, const CodingPath& path);
    static bool readBool(const JsonValue& value, const CodingPath& path);
    // Whether `value` is an integral JSON number in the signed 64-bit range.
    static std::optional<qint64> integerValue(const JsonValue& value);

private:
    struct Found
    {
        JsonValue value;     // undefined when absent
        QStringView wireKey; // valid while the reader lives
    };
    struct Member
    {
        QString key;     // converted
        QString wireKey; // as received
        JsonValue value;
    };

    Found find(QStringView key) const;
    QString wireKeyFor(QStringView key) const;
    void convertAllMembers() const;
    void findListedMembers(const Fields& fields);
    // Reads a plain member in place: `read(value, path)` for a present, non-null member.
    template <typename T, typename Read>
    T requiredMember(QStringView key, Read read) const;
    template <typename T, typename Read>
    std::optional<T> optionalMember(QStringView key, Read read) const;

    JsonValue m_object;
    const CodingPath* m_path;
    const Fields* m_fields = nullptr;
    QVarLengthArray<Found, 16> m_slots;          // per listed field
    QVarLengthArray<QString, 4> m_wireKeys;      // of members matched under another spelling
    mutable qsizetype m_cursor = 0;
    mutable QVarLengthArray<Member, 24> m_members; // every member, converted on first need
    mutable bool m_converted = false;
};

// Plain JSON value decoders, so lists of them read through decodeJson as well.
template <>
struct JsonDecoder<QString>
{
    static QString decode(const JsonValue& v, const CodingPath& p) { return RecordReader::readString(v, p); }
};
template <>
struct JsonDecoder<qint64>
{
    static qint64 decode(const JsonValue& v, const CodingPath& p) { return RecordReader::readInteger(v, p); }
};
template <>
struct JsonDecoder<double>
{
    static double decode(const JsonValue& v, const CodingPath& p) { return RecordReader::readDouble(v, p); }
};
template <>
struct JsonDecoder<bool>
{
    static bool decode(const JsonValue& v, const CodingPath& p) { return RecordReader::readBool(v, p); }
};
template <>
struct JsonDecoder<QDateTime>
{
    static QDateTime decode(const JsonValue& v, const CodingPath& p);
};
