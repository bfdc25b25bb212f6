#pragma once

#include <QString>
#include <QStringView>

// Where a value sits inside a decoded answer, for error texts: `data[3].created_at`.
// Keys are written as they arrived on the wire. Building a path costs one string per
// element or member, so records build member paths only when they report an error.
class CodingPath
{
public:
    CodingPath() = default;
    explicit CodingPath(QString text);

    CodingPath appendingKey(QStringView key) const;
    CodingPath appendingIndex(qsizetype index) const;

    const QString& toString() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    bool operator==(const CodingPath&) const = default;

private:
    QString m_text;
};
