#pragma once

#include <QString>
#include <QStringView>

// Where a value sits inside a decoded answer, for error texts: `data[3].created_at`.
// Keys are written as they arrived on the wire.
//
// Decoding builds a path for every element and member it reads, but needs its text only when it
// reports an error. So a child made by `borrowingKey`/`borrowingIndex` stores no text: it refers
// to its parent and to the key it was given, and is meant only to be passed down as an argument
// within one call. Copying a path (storing it in an error, a member, a variable) always makes a
// self-contained copy. `appendingKey`/`appendingIndex` give self-contained children.
class CodingPath
{
public:
    CodingPath() = default;
    explicit CodingPath(QString text);
    CodingPath(const CodingPath& other);
    CodingPath& operator=(const CodingPath& other);

    CodingPath appendingKey(QStringView key) const;
    CodingPath appendingIndex(qsizetype index) const;

    // Children that borrow `this` and `key`: both must outlive the child.
    CodingPath borrowingKey(QStringView key) const;
    CodingPath borrowingIndex(qsizetype index) const;

    QString toString() const;
    bool isEmpty() const;

    bool operator==(const CodingPath& other) const { return toString() == other.toString(); }

private:
    void appendTo(QString& text) const;

    QString m_text;                       // the whole path, unless borrowed
    const CodingPath* m_parent = nullptr; // set for a borrowed child
    QStringView m_key;                    // a borrowed child's key, or
    qsizetype m_index = -1;               // a borrowed child's index
};
