#pragma once

#include "DocumentTextMap.h"
#include "InlineText.h"
#include "MarkdownBlock.h"
#include "MessageTextView.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <array>
#include <map>
#include <optional>

class QTextCursor;

// The document of a run of blocks (none of them a table), built a part at a time: a long run
// builds its first part when shown and the rest as the view asks (MessageTextView::Continuation).
// A part is a few hundred blocks or list items, or some thousands of characters: about a screen,
// built in a few milliseconds. A long paragraph goes in pieces of a couple of thousand characters:
// a piece is the least a part holds, and a piece of text dense to lay out (letters under stacks of
// marks, links of styled text) already costs a good share of a frame.
//
// Parts decide only when a piece is built, never what it is: each block is read from where a
// reading of the whole run starts it, a list with all its items, and the pieces a long paragraph
// goes in as follow from its text alone. A run built in parts of any size is the same document,
// with the same map, as the run built in one go.
class TextDocumentBuilder : public MessageTextView::Continuation
{
public:
    static constexpr qsizetype partBlocks = 200;
    static constexpr qsizetype partCharacters = 8000;
    // The most characters of a piece of a long paragraph (and the least a paragraph has to go in
    // pieces), whatever the part's size: where pieces end follows from the text alone.
    static constexpr qsizetype pieceCharacters = 2000;

    // How much a part builds: it ends once it has put in this many blocks (list items, lines of a
    // long paragraph) or characters, or earlier, after a block, an item or a piece of a long
    // paragraph, once its time is spent. A long paragraph goes in pieces of at most pieceCharacters
    // characters and partBlocks lines whatever the part's size.
    struct PartSize
    {
        qsizetype blocks = partBlocks;
        qsizetype characters = partCharacters;

        bool operator==(const PartSize&) const = default;
        // Everything in one part.
        static PartSize whole();
    };

    // Builds the blocks of `lines` from `from` up to `end` (views of `source`, which it keeps).
    TextDocumentBuilder(const QString& source, const QList<QStringView>& lines, qsizetype from, qsizetype end,
                        const QFont& font, Qt::LayoutDirection layout, PartSize partSize);
    bool appendPart(QTextCursor& cursor, DocumentTextMap& edits, QDeadlineTimer until) override;
    Measure left() const override;
    Measure built() const override;
    void finished(MessageTextView& view) override;

    // Digits of a numbered list's markers all as wide as the widest, so "9." and "10." line up
    // digit by digit whatever the font's own figures.
    struct MarkerDigits
    {
        explicit MarkerDigits(const QFont& font);

        std::array<qreal, 10> advance{};
        qreal widest = 0;
        qreal dot = 0;
        qreal bullet = 0;
    };

private:
    static bool isList(const MarkdownBlock& block);

    // The rough measure of lines `from` to `to`, from their lengths alone: each line that is not
    // blank a block, with what a line has past a short line's worth (the view scales the estimate
    // by how far it was off for what it built).
    Measure measure(qsizetype from, qsizetype to) const;

    // Starts a block in its final formats, in one step. The last format spaced is kept, so a run
    // of blocks of one kind (paragraphs, items of a list) shares one format object.
    void startBlock(QTextCursor& cursor, const QTextBlockFormat& format, qreal spacing,
                    const QTextCharFormat& charFormat = QTextCharFormat());

    // The share of the long block at hand (a paragraph, a quote, a heading, an item) built so far.
    qreal paragraphBuilt() const;

    // The start of the last character cluster that starts after `from` and before `to` (`to`
    // when none does); `to` is inside `text`.
    static qsizetype lastClusterStart(const QString& text, qsizetype from, qsizetype to);

    static bool joinsWhatComesBefore(QChar c);

    // How a block whose text is longer than a piece goes in (a paragraph, a heading, a quote or an
    // item of a list): its first block's format, the space above it, its char format and the
    // marker it starts with; the format of its text, and whether that keeps its own direction
    // (DocumentWriter::insertInDirection) beside a marker or a quote bar.
    struct LongUnit
    {
        QTextBlockFormat format;
        qreal spacing = 0;
        QTextCharFormat blockChar;
        QString marker;
        QTextCharFormat base;
        bool isolated = false;
        std::optional<Qt::LayoutDirection> direction; // of the whole text, when isolated
        bool item = false;                            // an item of a list
    };
    // Starts putting in `text` a piece at a time, its lines measured up to `linesTo`.
    void startPieces(InlineText text, LongUnit unit, qsizetype linesTo);
    // The look of a heading of `level`, made once.
    const QTextCharFormat& headingFormat(int level);

    // Appends the next piece of a long block (m_current, or an item of it): its text is read once,
    // and put in a piece at a time, each ending at a line break (which the end of its block stands
    // for), else after a blank, each piece after the first continuing the lines of the one before.
    // Returns the characters it put in.
    qsizetype appendParagraphPart(QTextCursor& cursor, DocumentTextMap& edits);

    // Appends the next block, or the next item of a list; returns the characters it had.
    qsizetype appendUnit(QTextCursor& cursor, DocumentTextMap& edits);

    const QString m_source;
    const QList<QStringView> m_lines;
    qsizetype m_next;     // the line the next block is read from
    qsizetype m_measured; // the line up to which the lines are measured as built
    const qsizetype m_end;
    const PartSize m_partSize;
    // A block being built: a list an item at a time, each read from its line when it goes in (the
    // list's lines run from its first to m_next).
    std::optional<MarkdownBlock> m_current;
    qsizetype m_currentStart = 0;           // its first line
    qsizetype m_item = 0;                   // and its next item
    bool m_currentInParts = false;          // a long paragraph, quote or heading, built in pieces
    qsizetype m_unitLines = 1;              // the lines the latest block or part put in
    // A long block being built a piece at a time (named for the paragraphs it was first made for):
    // its text, where the next piece starts and the run there, whether the piece before ended at a
    // line break, where its first block starts, the format of the blocks that continue it, and how
    // its first block goes in (m_longUnit).
    std::optional<InlineText> m_paragraphText;
    qsizetype m_paragraphAt = 0;
    size_t m_paragraphRun = 0;
    bool m_paragraphAtLineBreak = false;
    int m_paragraphStart = 0;
    std::optional<QTextBlockFormat> m_paragraphGoesOn;
    LongUnit m_longUnit;
    Measure m_paragraphMeasure; // its lines
    Measure m_left;  // of the lines not built yet
    Measure m_built; // and of those built

    const MarkerDigits m_digits;
    // Markers, quote bars and the text's side follow the layout's direction; the text itself
    // reads in its own (insertInOwnDirection). Paragraphs and headings have no such furniture and
    // take their direction from their text, but keep to the layout's leading side like the rest.
    const Qt::LayoutDirection m_layout;
    QTextCharFormat m_secondaryText;
    QTextCharFormat m_bullet;
    const QTextBlockFormat m_paragraph;
    QTextBlockFormat m_quote;
    // The look of each level of heading, made once: a message of many headings would otherwise
    // resolve a font per heading. Formats carry only what their font sets over the document's
    // (its size and weight), the rest being the same: a document compares a format's every
    // property each time text goes in with it, and a whole font is a dozen of them.
    std::array<std::optional<QTextCharFormat>, 2> m_headingFormats;
    // A list item's format by the width of its marker: a marker as wide as the one before (every
    // bullet, most numbers) takes the same.
    std::map<qreal, QTextBlockFormat> m_itemFormats;

    bool m_atStart = true;
    QTextBlockFormat m_lastFormat;
    QTextBlockFormat m_lastSpaced;
    qreal m_lastSpacing = -1;
};
