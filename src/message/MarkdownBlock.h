#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// One block of a rendered message: a heading, a paragraph, a bullet or numbered list, a quote or a
// table. Only the fields of its kind are filled. The numbers a numbered list was written with are
// not kept; the renderer counts from 1.
struct MarkdownBlock
{
    enum class Kind { heading, paragraph, unorderedList, orderedList, quote, table };

    Kind kind = Kind::paragraph;
    int level = 0;            // heading: 1 to 6
    QString text{};           // heading, paragraph, quote
    QStringList items{};      // unorderedList, orderedList
    QStringList headers{};    // table
    QList<QStringList> rows{}; // table: each row may have more or fewer cells than `headers`

    bool operator==(const MarkdownBlock&) const = default;

    static MarkdownBlock heading(int level, const QString& text);
    static MarkdownBlock paragraph(const QString& text);
    static MarkdownBlock unorderedList(const QStringList& items);
    static MarkdownBlock orderedList(const QStringList& items);
    static MarkdownBlock quote(const QString& text);
    static MarkdownBlock table(const QStringList& headers, const QList<QStringList>& rows);

    // A cell of a table's second line: once every white-space character is removed, at least
    // three characters, each "-" or ":".
    static bool isTableDelimiterCell(QStringView cell);
};

// Its members move in memory as plain bytes, so a long message's list of blocks grows by moving
// its memory rather than each block.
Q_DECLARE_TYPEINFO(MarkdownBlock, Q_RELOCATABLE_TYPE);
