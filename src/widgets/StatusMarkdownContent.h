#pragma once

#include "MarkdownBlock.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// The message of an incident or a maintenance window, drawn as formatted blocks. The service
// sends messages as plain text that this view reads as a small markdown-like syntax: headings
// ("# " to "###### "), paragraphs, bullet ("- ", "* ", "+ ") and numbered ("1. ") lists, quotes
// ("> ") and tables (a header line with "|" above a line of "---" cells). Inside every piece of
// text it shows inline markdown (InlineMarkdown). What the grammar does not know is paragraph
// text, so every message displays. The text is never handed to Qt's own markdown or HTML import:
// every character the service sent is escaped, no image or other resource is ever loaded, and a
// link opens only for http, https and mailto.
//
// The parser is made of pure static functions so it can be tested on its own; the widget parses
// afresh whenever its source changes.
class StatusMarkdownContent : public QWidget
{
    Q_OBJECT

public:
    struct TableMatch
    {
        MarkdownBlock table;
        qsizetype nextLine = 0; // the first line after the table

        bool operator==(const TableMatch&) const = default;
    };

    // The source cut at every line break (LF, VT, FF, CR, NEL, LS, PS; CR LF counts once),
    // empty lines kept. An empty source is one empty line.
    static QStringList splitLines(const QString& source);
    static QList<MarkdownBlock> parseBlocks(const QString& source);
    // A table starting at `index`: its block and the index of the line after it.
    static std::optional<TableMatch> parseTable(qsizetype index, const QStringList& lines);
    static QStringList splitTableCells(const QString& line);
    // `trimmed` is a line trimmed of blanks.
    static std::optional<MarkdownBlock> parseHeading(const QString& trimmed);
    static std::optional<QString> parseOrderedListItem(const QString& trimmed);

    explicit StatusMarkdownContent(const QString& source = QString(), QWidget* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);

    // The blocks now shown, in order.
    const QList<MarkdownBlock>& blocks() const { return m_blocks; }

    // Opens an address of a link the user clicked, if it may leave the app.
    static bool openLink(const QString& href);

private:
    void rebuild();
    QWidget* blockView(const MarkdownBlock& block);
    QWidget* listView(const QStringList& items, bool ordered);
    QWidget* quoteView(const QString& text);
    QWidget* tableView(const MarkdownBlock& block);
    QLabel* inlineLabel(const QString& text, QWidget* parent, bool wrap = true);

    QString m_source;
    QList<MarkdownBlock> m_blocks;
    QVBoxLayout* m_layout;
};
