#pragma once

#include <QList>
#include <QString>

#include <utility>
#include <vector>

class QTextDocument;

// How a message's document differs from the message's text, so that everything the view gives
// out (copies, drags, the selection, what a screen reader reads) is the text as it is: the
// characters put into the document only to lay the text out (soft breaks, directional isolates,
// the ends of blocks that are no line break of the text), the characters the document shows by a
// stand-in because it may not hold them as they are, and the text left out of the document
// (LeftOutText).
struct DocumentTextMap
{
    // The document positions of the added characters, in order.
    QList<int> added;
    // Each left-out text with the document position of the character it stood before, in order.
    QList<std::pair<int, QString>> omitted;
    // Each stand-in's document position with the text it stands for, in order.
    QList<std::pair<int, QString>> replaced;

    // The document's characters, one for each position of a document without frames: the end of
    // a block and a line break as "\n", every other character as it is (the document's own plain
    // text makes a no-break space a space).
    static QString documentCharacters(const QTextDocument& document);
    // The same from the document position `from` on.
    static QString documentCharacters(const QTextDocument& document, int from);

    // The text of the document positions `from` to `to` of `characters` (documentCharacters):
    // without the added characters, each stand-in as what it stands for, and with the text left
    // out before each position after `from` up to `to`. With `positions`, the document position
    // each character of the text comes from is appended to it (text put back takes the position
    // of the character before it, a stand-in's text the stand-in's).
    QString text(const QString& characters, int from, int to, std::vector<int>* positions = nullptr) const;
    // The same, of `characters` that start at the document position `first`.
    QString text(QStringView characters, int first, int from, int to, std::vector<int>* positions = nullptr) const;
    // Whether the document holds characters the text does not, or other ones, between `from` and
    // `to`, or leaves text out there (before a position after `from` up to `to`).
    bool differsBetween(int from, int to) const;

    // The whole text of a document, with the document position each of its characters comes
    // from, to move between the two.
    struct Reading
    {
        QString text;
        std::vector<int> positions;
        int documentEnd = 0;

        // The offset in the text of the first character that comes from `position` or after it.
        int offsetAt(int position) const;
        // The document position of the character at `offset` (the document's end past the last).
        int positionAt(int offset) const;
    };
    Reading reading(const QTextDocument& document) const;
    // Brings `reading` up to date with text added at the end of its document, which was at the
    // document position `from`: only what was added is read, and appended.
    void extend(Reading& reading, const QTextDocument& document, int from) const;
};
