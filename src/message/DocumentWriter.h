#pragma once

#include "DocumentTextMap.h"
#include "InlineRun.h"
#include "InlineText.h"

#include <QFont>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextOption>

#include <optional>

class QTextCursor;
class QTextDocument;

// Writes a message's text into a text document: the parsed inline runs in their looks, what a
// block of a list, a quote or a table needs to lay its text out in either direction, and the
// characters a long text needs to wrap and lay out in reasonable time. Everything goes in as text:
// nothing in a message is ever read as markup.
class DocumentWriter
{
public:
    // A new empty document for a message's text, in `font`, without undo and margins.
    static QTextDocument* newDocument(const QFont& font, QTextOption::WrapMode wrap);

    // The look of a run over `base`: bold, italic, struck out, fixed-pitch for code, and for a link
    // that may open a readable link colour (LinkColor), an underline and an anchor (the first
    // linkMark; other link runs look like their text).
    static QTextCharFormat format(const InlineRun& run, const QTextCharFormat& base);
    // The anchor of the text of the `link`th link of a document: links take turns between two, so
    // the text view takes links next to each other as two. Where a link goes is in the document's
    // map (insert records it), never in its formats.
    static QString linkMark(size_t link);

    // Whether text looks the same laid out without the font's shaping, alone between changes of
    // format: blanks, or one printable ASCII character (not a bracket, which right-to-left text
    // shows mirrored) or bullet. Neither a ligature nor kerning reaches across a change of format,
    // so such a run takes nothing from shaping, while shaping it costs as much as a run of many
    // words: a long message of short styled words ("*a* ", "<a@b> ") or a list of many items
    // would cost several times its text.
    static bool looksSameUnshaped(QStringView text);
    // `format`, laid out without shaping.
    static QTextCharFormat unshapedFormat(QTextCharFormat format);

    // Appends the runs at the cursor, each in its format over `base`, as text: nothing in them is
    // ever read as markup. A line break stays a break inside the cursor's block; with `singleLine`
    // (a table cell) breaks and tabs show as spaces. A run that looksSameUnshaped is laid out
    // without shaping.
    //
    // With `edits`, what LeftOutText leaves out is left out, and text that wraps (not `singleLine`)
    // gets soft breaks: a stretch of more than longWord characters with nowhere a line may break
    // (a long address, a hash, a path) gets a softBreak between each two of its characters, so it
    // wraps at the view's edge instead of running past it: breaking such a word anywhere through
    // the layout's own wrap mode would cost the square of its length. And text of more than a few
    // thousand characters goes into several blocks, each continuing the lines of the one before
    // (see cuts() in the source). Both what the document holds that the text does not and what it
    // leaves out are appended to `edits`, for copying to give the text back, and so are the links
    // (DocumentTextMap::links): without `edits` a link's text only looks like one.
    //
    // `lead` (a table cell's tab) goes in before the runs, with the first of them when that is
    // neither a link nor struck out (an insert less per cell), else in `base`.
    static void insert(QTextCursor& cursor, const InlineText& parsed, const QTextCharFormat& base,
                       bool singleLine = false, DocumentTextMap* edits = nullptr, const QString& lead = QString());
    static constexpr qsizetype longWord = 32;
    static constexpr char16_t softBreak = 0x200B; // zero width space

    // The direction of the first character of the text that has one (a letter of a script, not a
    // digit, a blank or a mark); none when no character has one.
    static std::optional<Qt::LayoutDirection> ownDirection(const QString& text);
    // Appends the runs so that they read in their own direction inside a block laid out in the
    // layout's: text whose first letter reads the other way goes between directional isolates, so
    // its words, numbers and punctuation fall as in a paragraph of its own, while the block keeps
    // its marker, quote bar or columns on the layout's side and the text beside them. The isolates
    // are added to `edits`: they are no part of the text. Returns whether it isolated the text.
    static bool insertInOwnDirection(QTextCursor& cursor, const InlineText& parsed, const QTextCharFormat& base,
                                     Qt::LayoutDirection layout, DocumentTextMap* edits, bool singleLine = false,
                                     const QString& lead = QString());
    // The same in `own` direction (none: the layout's), for a piece of a longer text that reads in
    // the direction of the whole.
    static bool insertInDirection(QTextCursor& cursor, const InlineText& parsed, const QTextCharFormat& base,
                                  Qt::LayoutDirection layout, std::optional<Qt::LayoutDirection> own,
                                  DocumentTextMap* edits, bool singleLine = false, const QString& lead = QString());
    // The character that opens an isolate of text reading in `direction`, and the one that closes it.
    static QString isolateFor(Qt::LayoutDirection direction);
    static QString popIsolate();

    // A tab stop `position` from a block's leading edge, where what follows the tab starts, in
    // either direction (Qt measures the stops of a right-to-left line from its right edge).
    static QTextOption::Tab leadingTab(qreal position);
    // A block laid out in `layout`'s direction, `margin` on its leading side: a block's margins
    // stay on the side they are named after whatever its direction.
    static QTextBlockFormat leadingBlock(Qt::LayoutDirection layout, qreal margin = 0, QTextBlockFormat format = {});

    // A run's text as it goes into a document, character for character: the characters a document
    // would take for its own block or frame marks become a line break (or a space) or the
    // replacement character, a visible stand-in (insert records what each stands for).
    static QString documentText(const QString& text, bool singleLine);
};
