#pragma once

#include <QList>
#include <QString>

#include <deque>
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

    // A link of the text: its document positions and the address it opens. The document marks a
    // link's text only by its look, and by an anchor that tells it from the links next to it (see
    // DocumentWriter::insert); where it goes is kept here. A distinct address in every link's
    // format would make a format per link (and per look in it), each some hundreds of bytes: a
    // message of many links would hold tens of megabytes of them.
    struct Link
    {
        int from = 0;
        int to = 0;
        QString href;
    };
    // In blocks of links rather than one array: an array twice as long, copied whole as a message
    // of many links comes in, would cost one part of it many frames (tens of milliseconds for a
    // hundred thousand links).
    using Links = std::deque<Link>;
    // In order. Runs next to each other that open one address are one link, and so is a link whose
    // text goes on in the next block because a long paragraph was cut there (linkGoesOn).
    Links links;
    // Set by whoever puts a block end into a link's text (a long paragraph's pieces): the next link
    // text added, if it opens the same address, goes on with that link.
    bool linkGoesOn = false;
    // Adds the text from `from` to `to` as opening `href`, joining the link before when it ends at
    // `from` (or linkGoesOn) and opens the same address. Returns the link's index.
    size_t addLink(int from, int to, const QString& href);
    // The link holding the document position `position`, or -1.
    int linkAt(int position) const;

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
