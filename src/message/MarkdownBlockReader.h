#pragma once

#include "MarkdownBlock.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Reads a message's text as blocks: headings ("# " to "###### "), paragraphs, bullet ("- ", "* ",
// "+ ") and numbered ("1. ") lists, quotes ("> ") and tables (a header line with "|" above a line
// of "---" cells). What the grammar does not know is paragraph text, so every message reads. Pure
// functions of the text: the parsers loop instead of recursing, and read the lines in place.
class MarkdownBlockReader
{
public:
    struct TableMatch
    {
        MarkdownBlock table;
        qsizetype nextLine = 0; // the first line after the table

        bool operator==(const TableMatch&) const = default;
    };

    // The source cut at every line break (LF, VT, FF, CR, NEL, LS, PS; CR LF counts once),
    // empty lines kept. An empty source is one empty line. The lines are views of the source: a
    // long message is not copied line by line to be read.
    static QList<QStringView> splitLines(QStringView source);
    static QList<MarkdownBlock> parseBlocks(const QString& source);
    // How much of a block nextBlock reads: all of it; a list without its items (the builder reads
    // each from its line as it builds it, so a long list is not held as strings at once); or only a
    // table's content, other blocks coming without their text.
    enum class Read { all, withoutItems, kindOnly };
    // The block whose first line is the first line not blank from `i` on, before `end`; `i` moves
    // past it and `start` (if given) is where it starts. None when only blank lines are left.
    // Blocks are read the same from wherever one starts, whatever `end` is: it only bounds where
    // the next may start. A list always runs to its last item: where a block ends is decided by
    // the text alone, never by how much of it is read at a time.
    static std::optional<MarkdownBlock> nextBlock(const QList<QStringView>& lines, qsizetype& i, qsizetype end,
                                                  qsizetype* start = nullptr, Read read = Read::all);
    // The text of the item of a list of `kind` on `line` (a line of that list).
    static QString listItem(MarkdownBlock::Kind kind, QStringView line);
    // A table shown as a paragraph of its rows, cells apart by " | ".
    static MarkdownBlock tableAsParagraph(const MarkdownBlock& table);
    // A table starting at `index`: its block and the index of the line after it.
    static std::optional<TableMatch> parseTable(qsizetype index, const QList<QStringView>& lines);
    static QStringList splitTableCells(QStringView line);
    // `trimmed` is a line trimmed of blanks.
    static std::optional<MarkdownBlock> parseHeading(QStringView trimmed);
    static std::optional<QString> parseOrderedListItem(QStringView trimmed);
};
