#pragma once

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

inline QDateTime utc(const char* isoText)
{
    return QDateTime::fromString(QString::fromLatin1(isoText), Qt::ISODateWithMs).toUTC();
}
