#pragma once

#include "CodingPath.h"
#include "DecodingError.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <type_traits>

// The uniform entry point of the reading layer.
//
//   Incident one = decodeJson<Incident>(value, CodingPath("data"));
//   QList<Incident> all = decodeJson<QList<Incident>>(value);
//
// Every record type has a JsonDecoder<T> specialisation beside its declaration (in the record's
// header), with `static T decode(const QJsonValue&, const CodingPath&)`. Lists are read as a
// whole: one unreadable element throws, and nothing is returned. All failures throw
// DecodingError naming the kind and the path (`data[3].created_at`).
template <typename T>
struct JsonDecoder; // specialised per record type

template <typename T>
T decodeJson(const QJsonValue& value, const CodingPath& path = {})
{
    return JsonDecoder<T>::decode(value, path);
}

// True for the list result types, which read an answer whose "data" member is null as empty.
template <typename T>
struct IsJsonList : std::false_type {};
template <typename T>
struct IsJsonList<QList<T>> : std::true_type {};

namespace JsonDecoding {
// Throws unless `value` is an array (null: value not found; anything else: type mismatch).
QJsonArray requireArray(const QJsonValue& value, const CodingPath& path);
// Throws unless `value` is an object.
QJsonObject requireObject(const QJsonValue& value, const CodingPath& path);
} // namespace JsonDecoding

template <typename T>
struct JsonDecoder<QList<T>>
{
    static QList<T> decode(const QJsonValue& value, const CodingPath& path)
    {
        const QJsonArray array = JsonDecoding::requireArray(value, path);
        QList<T> result;
        result.reserve(array.size());
        qsizetype index = 0;
        for (const QJsonValue element : array) {
            result.append(JsonDecoder<T>::decode(element, path.borrowingIndex(index)));
            ++index;
        }
        return result;
    }
};

// A JSON object read as a map; its member names are kept exactly as sent (they are data, such
// as monitor ids, not record members, so no key conversion applies).
template <typename T>
struct JsonDecoder<QHash<QString, T>>
{
    static QHash<QString, T> decode(const QJsonValue& value, const CodingPath& path)
    {
        const QJsonObject object = JsonDecoding::requireObject(value, path);
        QHash<QString, T> result;
        result.reserve(object.size());
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const QString key = it.key();
            result.insert(key, JsonDecoder<T>::decode(it.value(), path.borrowingKey(key)));
        }
        return result;
    }
};

// Reads the payload of an answer wrapped as {"data": ...}: the top level must be an object with
// a "data" member; the payload is read as T at the path "data". A null payload is an error
// (value not found) for every T but EmptyResponse, whose decoder accepts anything.
// The client's "null data means an empty list" rule is its own; see IsJsonList.
template <typename T>
T decodeDataMember(const QJsonValue& body)
{
    const QJsonObject object = JsonDecoding::requireObject(body, CodingPath());
    const auto it = object.constFind(QLatin1String("data"));
    if (it == object.constEnd())
        throw DecodingError::keyNotFound({}, u"data");
    const CodingPath path(QStringLiteral("data"));
    return JsonDecoder<T>::decode(it.value(), path);
}
