#pragma once

#include "MarkdownBlock.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <limits>
#include <optional>

class MessageTextView;
class QVBoxLayout;

// The message of an incident or a maintenance window, drawn as formatted blocks. The service
// sends messages as plain text that this view reads as a small markdown-like syntax: headings
// ("# " to "###### "), paragraphs, bullet ("- ", "* ", "+ ") and numbered ("1. ") lists, quotes
// ("> ") and tables (a header line with "|" above a line of "---" cells). Inside every piece of
// text it shows inline markdown (InlineMarkdown). What the grammar does not know is paragraph
// text, so every message displays. The text is never handed to Qt's own markdown or HTML import:
// every character the service sent goes into a document as text (but for the tails of clusters
// longer than any script writes and of long runs of characters that draw nothing, which copying
// and reading still give: see InlineMarkdown::leftOut), no image or other resource is ever
// loaded, and a link opens only for http, https and mailto.
//
// Lists, quotes and tables keep their markers, quote bars and columns on the leading side of the
// layout's direction, and each item, quote and cell reads in its own direction beside them, so a
// right-to-left text in a left-to-right window (or the reverse) loses nothing.
//
// Each run of blocks between tables is one document, each table another, built with a cursor from
// the parsed blocks and shown in a read-only text view (MessageTextView), so the text can be
// selected and copied and the cost of a message grows linearly with its length: the views follow
// the blocks the source has, the parsers and the builders loop instead of recursing, and a table
// shows at most maxTableColumns columns, and a message at most maxTables tables. A long run builds
// about a screen of its blocks when it opens and the rest as they come into view, or as soon as
// something needs the whole text (MessageTextView::Continuation): opening a long message costs
// reading it once and building what shows.
//
// The parser is made of pure static functions so it can be tested on its own; the widget parses
// afresh whenever its source changes.
class StatusMarkdownContent : public QWidget
{
    Q_OBJECT

public:
    // The most columns a table shows; cells past them are not shown, as cells past the header's
    // are not. A table's rows are padded to its header, so without a bound a long header over many
    // short rows would ask for rows times columns cells from a few bytes each.
    static constexpr qsizetype maxTableColumns = 100;
    // The most tables shown as tables; the tables after them show as paragraphs of their rows,
    // cells apart by " | ". Each table is a view of its own, and a view costs about half a
    // millisecond to make and lay out: a message of thousands of small tables would take seconds.
    static constexpr qsizetype maxTables = 20;
    // A message longer than this lays each of its views out only at the width it settles on.
    static constexpr qsizetype longMessage = 4000;

    // Points between blocks, between list items, between a marker and its text, and the quote bar's
    // width and gap; a table's gap between columns and rows and its space above and below.
    static constexpr qreal blockSpacing = 10;
    static constexpr qreal itemSpacing = 5;
    static constexpr qreal markerGap = 7;
    static constexpr qreal quoteBarWidth = 3;
    static constexpr qreal quoteGap = 10;
    static constexpr qreal columnGap = 16;
    static constexpr qreal rowSpacing = 7;
    static constexpr qreal tableEdge = 2;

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
    // The block whose first line is the first line not blank from `i` on, before `end`; `i` moves
    // past it and `start` (if given) is where it starts. None when only blank lines are left.
    // Blocks are read the same from wherever one starts, whatever `end` is: it only bounds where
    // the next may start.
    // A list ends after `maxItems` items (the next block then starts with the items after
    // them). With `kindOnly`, only a table's content is read: other blocks come without their text.
    static std::optional<MarkdownBlock> nextBlock(const QList<QStringView>& lines, qsizetype& i, qsizetype end,
                                                  qsizetype* start = nullptr,
                                                  qsizetype maxItems = std::numeric_limits<qsizetype>::max(),
                                                  bool kindOnly = false);
    // A table shown as a paragraph of its rows, cells apart by " | ".
    static MarkdownBlock tableAsParagraph(const MarkdownBlock& table);
    // A table starting at `index`: its block and the index of the line after it.
    static std::optional<TableMatch> parseTable(qsizetype index, const QList<QStringView>& lines);
    static QStringList splitTableCells(QStringView line);
    // `trimmed` is a line trimmed of blanks.
    static std::optional<MarkdownBlock> parseHeading(QStringView trimmed);
    static std::optional<QString> parseOrderedListItem(QStringView trimmed);

    explicit StatusMarkdownContent(const QString& source = QString(), QWidget* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);

    // The blocks now shown, in order.
    QList<MarkdownBlock> blocks() const;

    // Opens an address of a link the user clicked, if it may leave the app.
    static bool openLink(const QString& href);

protected:
    void changeEvent(QEvent* event) override;

private:

    void rebuild();
    // The view of the blocks first to end (none of them a table).
    MessageTextView* textView(const QList<QStringView>& lines, qsizetype first, qsizetype end);
    MessageTextView* tableView(const MarkdownBlock& block);

    QString m_source;
    // The font and colours the views were built in.
    QFont m_builtFont;
    QPalette m_builtPalette;
    QVBoxLayout* m_layout;
};
