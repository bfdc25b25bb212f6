#pragma once

#include "JsonDecoder.h"
#include "JsonParser.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTest>

// Parses a JSON fixture written as an object or array; fails the test on malformed JSON.
inline QJsonValue json(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// The bytes exactly as the service would send them, read by the reading layer's parser. The
// value stays valid until the next fixture is parsed.
inline JsonValue parsed(const QByteArray& bytes)
{
    static JsonParser parser;
    return parser.parse(bytes);
}

// A fixture built with Qt's JSON types is written out and read back through the reading layer,
// so record tests can build their input either way. (Qt keeps an object's keys sorted and one
// of two equal keys: tests of member order and duplicates use `parsed` bytes.)
template <typename T>
T decodeJson(const QJsonValue& value, const CodingPath& path = {})
{
    // Wrapped in a list, as a scalar is no document for Qt's writer.
    const JsonValue list = parsed(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return decodeJson<T>(*list.elements().begin(), path);
}

template <typename T>
T decodeDataMember(const QJsonValue& body)
{
    const JsonValue list = parsed(QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact));
    return decodeDataMember<T>(*list.elements().begin());
}

inline QDateTime utc(const char* isoText)
{
    return QDateTime::fromString(QString::fromLatin1(isoText), Qt::ISODateWithMs).toUTC();
}
