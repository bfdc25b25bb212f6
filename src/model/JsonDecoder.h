#pragma once

#include "CodingPath.h"
#include "DecodingError.h"
#include "JsonValue.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <type_traits>
#include <vector>

// The uniform entry point of the reading layer.
//
//   JsonValue answer = parser.parse(body);
//   Incident one = decodeJson<Incident>(answer.member("data"), CodingPath("data"));
//   QList<Incident> all = decodeJson<QList<Incident>>(answer);
//
// Every record type has a JsonDecoder<T> specialisation beside its declaration (in the record's
// header), with `static T decode(const JsonValue&, const CodingPath&)`. A decoder reads nothing
// but its JSON (and the clock, which any thread may read): the records of a long list are read
// on several threads at once. Lists are read as a whole: one unreadable element throws, and
// nothing is returned. All failures throw DecodingError naming the kind and the path
// (`data[3].created_at`).
template <typename T>
struct JsonDecoder; // specialised per record type

template <typename T>
T decodeJson(const JsonValue& value, const CodingPath& path = {})
{
    return JsonDecoder<T>::decode(value, path);
}

// True for the list result types, which read an answer whose "data" member is null as empty.
template <typename T>
struct IsJsonList : std::false_type {};
template <typename T>
struct IsJsonList<QList<T>> : std::true_type {};

namespace JsonDecoding {
// Throw unless `value` is an array / an object (null or absent: value not found; anything else:
// type mismatch).
void requireArray(const JsonValue& value, const CodingPath& path);
void requireObject(const JsonValue& value, const CodingPath& path);

// Whether the records of a list of `count` are worth reading on several threads: a long list on
// a machine with more than one core, and not a list inside a record that is already being read
// that way.
bool worthReadingInParallel(qsizetype count);

// Calls `readRange(begin, end)` for consecutive ranges that cover [0, count), on the calling
// thread and on up to three helper threads, and returns when all are done. When ranges fail,
// the exception of the first failing range is rethrown; ranges past it may be skipped.
void readInParallel(qsizetype count, qsizetype rangeSize, const std::function<void(qsizetype, qsizetype)>& readRange);
} // namespace JsonDecoding

template <typename T>
struct JsonDecoder<QList<T>>
{
    struct Decoded
    {
        const JsonValue& value;
        const CodingPath& path;
        operator T() const { return JsonDecoder<T>::decode(value, path); }
    };

    static QList<T> decode(const JsonValue& value, const CodingPath& path)
    {
        JsonDecoding::requireArray(value, path);
        const JsonValue::Elements elements = value.elements();
        if (JsonDecoding::worthReadingInParallel(elements.size()))
            return decodeInParallel(elements, path);
        QList<T> result;
        result.reserve(elements.size());
        qsizetype index = 0;
        for (const JsonValue element : elements) {
            // Built in place: the list's element is initialised from the decoder's result
            // directly, not moved from a temporary.
            const CodingPath elementPath = path.borrowingIndex(index);
            result.emplace_back(Decoded{element, elementPath});
            ++index;
        }
        return result;
    }

    // A long list is read on several threads, each filling its own slots of the result; the
    // outcome, and the error of the first unreadable element, are those of reading in order.
    static QList<T> decodeInParallel(const JsonValue::Elements& elements, const CodingPath& path)
    {
        std::vector<JsonValue> items;
        items.reserve(size_t(elements.size()));
        for (const JsonValue element : elements)
            items.push_back(element);
        const qsizetype count = qsizetype(items.size());
        QList<T> result(count);
        T* const out = result.data();
        JsonDecoding::readInParallel(count, 64, [&items, &path, out](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i)
                out[i] = JsonDecoder<T>::decode(items[size_t(i)], path.borrowingIndex(i));
        });
        return result;
    }
};

// A JSON object read as a map; its member names are kept exactly as sent (they are data, such
// as monitor ids, not record members, so no key conversion applies). Of two equal names, the
// later one's value is kept.
template <typename T>
struct JsonDecoder<QHash<QString, T>>
{
    static QHash<QString, T> decode(const JsonValue& value, const CodingPath& path)
    {
        JsonDecoding::requireObject(value, path);
        const JsonValue::Members members = value.members();
        QHash<QString, T> result;
        result.reserve(members.size());
        for (auto it = members.begin(); it != members.end(); ++it) {
            const std::string_view wireKey = it.key();
            const QString key = QString::fromUtf8(wireKey.data(), qsizetype(wireKey.size()));
            result.insert(key, JsonDecoder<T>::decode(it.value(), path.borrowingKey(key)));
        }
        return result;
    }
};

// Reads the payload of an answer wrapped as {"data": ...}: the top level must be an object with
// a "data" member (the last one, if it is sent twice); the payload is read as T at the path
// "data". A null payload is an error (value not found) for every T but EmptyResponse, whose
// decoder accepts anything. The client's "null data means an empty list" rule is its own; see
// IsJsonList.
template <typename T>
T decodeDataMember(const JsonValue& body)
{
    JsonDecoding::requireObject(body, CodingPath());
    const JsonValue data = body.member("data");
    if (data.isUndefined())
        throw DecodingError::keyNotFound({}, u"data");
    const CodingPath path(QStringLiteral("data"));
    return JsonDecoder<T>::decode(data, path);
}
