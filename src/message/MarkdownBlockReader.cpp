/*
 * Turns message source into blocks: splitLines cuts it into line views, and nextBlock, called
 * until it returns nothing, skips blank lines and reads one block, trying a table, heading, quote,
 * list and paragraph in that order. The views point into the source, which must outlive them. With
 * Read::kindOnly quotes and paragraphs carry no text, and lists keep items only with Read::all.
 */
#include "MarkdownBlockReader.h"

#include "TextFormat.h"

#include <algorithm>

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool startsWithBullet(QStringView trimmed)
{
    return trimmed.startsWith(u"- ") || trimmed.startsWith(u"* ") || trimmed.startsWith(u"+ ");
}

// A table line's cells as views of it, trimmed of blanks; bars at either end open or close the
// row and make no empty cell.
QList<QStringView> tableCells(QStringView line)
{
    QStringView rest = trimBlanks(line);
    qsizetype start = 0;
    // Every leading and trailing bar is dropped, so "||a|b||" gives cells a and b, and a line of
    // bars alone gives one empty cell.
    while (start < rest.size() && rest.at(start) == u'|')
        ++start;
    qsizetype end = rest.size();
    while (end > start && rest.at(end - 1) == u'|')
        --end;
    QList<QStringView> cells = rest.sliced(start, end - start).split(u'|', Qt::KeepEmptyParts);
    for (QStringView& cell : cells)
        cell = trimBlanks(cell);
    return cells;
}

} // namespace

QList<QStringView> MarkdownBlockReader::splitLines(QStringView source)
{
    // Room for every line first: a list grown line by line would move them all at each growth.
    QList<QStringView> lines;
    lines.reserve(std::count_if(source.cbegin(), source.cend(), isLineBreak) + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (!isLineBreak(source.at(i)))
            continue;
        lines << source.sliced(start, i - start);
        // CR followed by LF is one break, so "a\r\nb" gives two lines, with no empty one between.
        if (source.at(i) == u'\r' && i + 1 < source.size() && source.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // The rest is always a line, empty when the source ends with a break or is empty.
    lines << source.sliced(start);
    return lines;
}

QList<MarkdownBlock> MarkdownBlockReader::parseBlocks(const QString& source)
{
    // Lines are read in place; only what a block keeps is copied.
    const QList<QStringView> lines = splitLines(source);
    // Room for a block per line that is not blank, at most one each: a list grown block by block
    // would move every block it holds at each growth.
    QList<MarkdownBlock> blocks;
    blocks.reserve(std::count_if(lines.cbegin(), lines.cend(), [](QStringView line) { return !trimBlanks(line).isEmpty(); }));
    qsizetype i = 0;
    // Each call moves i past the block it returns; it returns nothing once only blank lines
    // remain.
    while (std::optional<MarkdownBlock> block = nextBlock(lines, i, lines.size()))
        blocks << std::move(*block);
    return blocks;
}

std::optional<MarkdownBlock> MarkdownBlockReader::nextBlock(const QList<QStringView>& lines, qsizetype& i,
                                                            qsizetype end, qsizetype* start, Read read)
{
    const qsizetype count = lines.size();
    // `end` bounds only where a block may start: tables, lists and paragraphs read on toward
    // `count`, so a block may reach past `end`.
    while (i < end && trimBlanks(lines.at(i)).isEmpty())
        ++i;
    if (i >= end)
        return std::nullopt;
    if (start)
        *start = i;
    const bool kindOnly = read == Read::kindOnly;
    const QStringView t = trimBlanks(lines.at(i));
    // Tables come first, since their header line may look like anything else: "# a | b" above
    // "---|---" is a table, not a heading.
    if (auto table = parseTable(i, lines)) {
        i = table->nextLine;
        return std::move(table->table);
    }
    if (auto heading = parseHeading(t)) {
        ++i;
        return heading;
    }
    if (t.startsWith(u'>')) {
        ++i;
        return MarkdownBlock::quote(kindOnly ? QString() : trimBlanks(t.sliced(1)).toString());
    }
    const bool bullets = startsWithBullet(t);
    if (bullets || parseOrderedListItem(t)) {
        // Every line that is an item of the same kind of list, whatever it holds past its marker.
        QStringList items;
        for (; i < count; ++i) {
            const QStringView line = trimBlanks(lines.at(i));
            std::optional<QString> item;
            // A bullet list ends at the first line without a bullet, blank ones included; "-", "*"
            // and "+" may mix within one list.
            if (bullets ? startsWithBullet(line) : (item = parseOrderedListItem(line)).has_value()) {
                if (read == Read::all)
                    items << (bullets ? line.sliced(2).toString() : std::move(*item));
                continue;
            }
            break;
        }
        return bullets ? MarkdownBlock::unorderedList(items) : MarkdownBlock::orderedList(items);
    }
    const qsizetype first = i;
    ++i;
    while (i < count) {
        const QStringView next = trimBlanks(lines.at(i));
        // A paragraph ends at a blank line or where any other block would start, so a list or
        // quote needs no blank line before it.
        if (next.isEmpty() || parseHeading(next) || next.startsWith(u'>') || startsWithBullet(next)
            || parseOrderedListItem(next) || parseTable(i, lines))
            break;
        ++i;
    }
    if (kindOnly)
        return MarkdownBlock::paragraph(QString());
    QString paragraph = lines.at(first).toString();
    for (qsizetype k = first + 1; k < i; ++k) {
        paragraph += u'\n';
        paragraph += lines.at(k);
    }
    return MarkdownBlock::paragraph(paragraph);
}

// The delimiter line is not kept: headers a, b and a row 1, 2 give "a | b\n1 | 2".
MarkdownBlock MarkdownBlockReader::tableAsParagraph(const MarkdownBlock& table)
{
    QStringList lines{table.headers.join(QStringLiteral(" | "))};
    for (const QStringList& row : table.rows)
        lines << row.join(QStringLiteral(" | "));
    return MarkdownBlock::paragraph(lines.join(u'\n'));
}

std::optional<MarkdownBlockReader::TableMatch> MarkdownBlockReader::parseTable(qsizetype index,
                                                                               const QList<QStringView>& lines)
{
    if (index < 0 || index + 1 >= lines.size())
        return std::nullopt;
    // Only the header needs a bar: "a | b" over "---" is a table with two headers. Rows' cell
    // counts are not checked against the headers.
    if (!lines.at(index).contains(u'|'))
        return std::nullopt;
    for (QStringView cell : tableCells(lines.at(index + 1))) {
        if (!MarkdownBlock::isTableDelimiterCell(cell))
            return std::nullopt;
    }
    QList<QStringList> rows;
    qsizetype next = index + 2;
    while (next < lines.size() && lines.at(next).contains(u'|')) {
        rows << splitTableCells(lines.at(next));
        ++next;
    }
    return TableMatch{MarkdownBlock::table(splitTableCells(lines.at(index)), rows), next};
}

QStringList MarkdownBlockReader::splitTableCells(QStringView line)
{
    QStringList cells;
    for (QStringView cell : tableCells(line))
        cells << cell.toString();
    return cells;
}

std::optional<MarkdownBlock> MarkdownBlockReader::parseHeading(QStringView trimmed)
{
    qsizetype n = 0;
    while (n < trimmed.size() && trimmed.at(n) == u'#')
        ++n;
    // One to six "#" and then a space: "#title", "####### x" and a lone "#" are not headings.
    if (n < 1 || n > 6 || n >= trimmed.size() || trimmed.at(n) != u' ')
        return std::nullopt;
    return MarkdownBlock::heading(int(n), trimBlanks(trimmed.sliced(n + 1)).toString());
}

QString MarkdownBlockReader::listItem(MarkdownBlock::Kind kind, QStringView line)
{
    const QStringView item = trimBlanks(line);
    if (kind == MarkdownBlock::Kind::unorderedList)
        return item.sliced(2).toString();
    // Any kind but unorderedList is read as ordered; a line that is no ordered item gives an empty
    // string.
    return parseOrderedListItem(item).value_or(QString());
}

std::optional<QString> MarkdownBlockReader::parseOrderedListItem(QStringView trimmed)
{
    // The first dot decides: "1.5. x" is no item, as "5" follows that dot.
    const qsizetype dot = trimmed.indexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    // An optional sign, then ASCII digits only, as many as a number holds.
    const QStringView digits = trimmed.first(dot);
    // A "+" or "-" may lead, so "-3. x" is an item; a sign alone is not.
    const qsizetype sign = !digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-') ? 1 : 0;
    if (digits.size() == sign)
        return std::nullopt;
    for (QChar c : digits.sliced(sign)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Digits past the range of a 64-bit integer fail; the value itself is not kept.
    bool fits = false;
    [[maybe_unused]] const qlonglong number = digits.toLongLong(&fits);
    if (!fits)
        return std::nullopt;
    // Exactly one space must follow the dot; the text after it is kept as is.
    if (dot + 1 >= trimmed.size() || trimmed.at(dot + 1) != u' ')
        return std::nullopt;
    return trimmed.sliced(dot + 2).toString();
}
