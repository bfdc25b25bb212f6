#pragma once

#include <QList>
#include <QString>

#include <utility>

// How a message's document differs from the message's text, for copying and reading to give the
// text back as it is: the characters put into the document only to lay long text out (soft breaks,
// and the ends of blocks that are no line break of the text), and the text left out of the
// document (LeftOutText).
struct DocumentTextMap
{
    // The document positions of the added characters, in order.
    QList<int> added;
    // Each left-out text with the document position of the character it stood before, in order.
    QList<std::pair<int, QString>> omitted;

    // The text of the document positions `from` to `to` of `documentText` (the document's plain
    // text, one character for each position of a document without frames): without the added
    // characters, and with the text left out before each position after `from` up to `to`.
    QString text(const QString& documentText, int from, int to) const;
    // Whether the document holds characters the text does not between `from` and `to`, and whether
    // it leaves text out there (before a position after `from` up to `to`).
    bool addsBetween(int from, int to) const;
    bool leavesOutBetween(int from, int to) const;
};
