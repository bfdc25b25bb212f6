/*
 * Builds a block of each kind with only that kind's fields set, and tests whether a cell is a
 * table delimiter cell.
 */
#include "MarkdownBlock.h"

MarkdownBlock MarkdownBlock::heading(int level, const QString& text)
{
    return {.kind = Kind::heading, .level = level, .text = text};
}

MarkdownBlock MarkdownBlock::paragraph(const QString& text)
{
    return {.kind = Kind::paragraph, .text = text};
}

MarkdownBlock MarkdownBlock::unorderedList(const QStringList& items)
{
    return {.kind = Kind::unorderedList, .items = items};
}

MarkdownBlock MarkdownBlock::orderedList(const QStringList& items)
{
    return {.kind = Kind::orderedList, .items = items};
}

MarkdownBlock MarkdownBlock::quote(const QString& text)
{
    return {.kind = Kind::quote, .text = text};
}

MarkdownBlock MarkdownBlock::table(const QStringList& headers, const QList<QStringList>& rows)
{
    return {.kind = Kind::table, .headers = headers, .rows = rows};
}

bool MarkdownBlock::isTableDelimiterCell(QStringView cell)
{
    // Spaces are skipped and not counted: " - - " has two characters and fails, " :--- " has four
    // and passes, and an empty cell fails.
    qsizetype length = 0;
    for (QChar c : cell) {
        if (c.isSpace())
            continue;
        if (c != u'-' && c != u':')
            return false;
        ++length;
    }
    return length >= 3;
}
