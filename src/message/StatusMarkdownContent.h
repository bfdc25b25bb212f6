#pragma once

#include "MarkdownBlock.h"
#include "MarkdownBlockReader.h"
#include "TableDocumentBuilder.h"
#include "TextDocumentBuilder.h"

#include <QBasicTimer>
#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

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
// and reading still give: see LeftOutText), no image or other resource is ever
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
// reading it once and building what shows. A long table is built a slice per turn of the event
// loop (TableDocumentBuilder::advance), a stand-in in its place the first time, and at a new width
// the table it had in view until the new one is complete; once shown, its view lays it out a slice
// per turn too.
//
// The blocks are read by MarkdownBlockReader, their inline text by InlineMarkdown, and written into
// documents by TextDocumentBuilder and TableDocumentBuilder (through DocumentWriter); the widget
// reads its source afresh whenever it changes.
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

    // The block reader's work, under the names the renderer is known by (MarkdownBlockReader).
    using TableMatch = MarkdownBlockReader::TableMatch;
    static QList<QStringView> splitLines(QStringView source) { return MarkdownBlockReader::splitLines(source); }
    static QList<MarkdownBlock> parseBlocks(const QString& source) { return MarkdownBlockReader::parseBlocks(source); }
    static std::optional<TableMatch> parseTable(qsizetype index, const QList<QStringView>& lines)
    {
        return MarkdownBlockReader::parseTable(index, lines);
    }
    static QStringList splitTableCells(QStringView line) { return MarkdownBlockReader::splitTableCells(line); }
    static std::optional<MarkdownBlock> parseHeading(QStringView trimmed)
    {
        return MarkdownBlockReader::parseHeading(trimmed);
    }
    static std::optional<QString> parseOrderedListItem(QStringView trimmed)
    {
        return MarkdownBlockReader::parseOrderedListItem(trimmed);
    }

    explicit StatusMarkdownContent(const QString& source = QString(), QWidget* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);

    // How much of a long run of blocks goes in at a time: when it opens, and each time its view
    // asks for more. Parts change only when text is built, never what is built.
    TextDocumentBuilder::PartSize partSize() const { return m_partSize; }
    void setPartSize(TextDocumentBuilder::PartSize size);

    // The blocks now shown, in order.
    QList<MarkdownBlock> blocks() const;

    // Whether some long table is still being built, for the first time or at a new width (the
    // table shown before stays until the new one is complete).
    bool isBuildingTables() const;

    // How long a turn of the event loop builds long tables, about: a slice ends once this has
    // passed, after one step at least (a cell read, or a cell or a line of one put in; 0 makes a
    // slice one step). Slices change only when a table is built, never what is built.
    int tableSliceMs() const { return m_tableSliceMs; }
    void setTableSliceMs(int ms) { m_tableSliceMs = ms; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // A table shown, kept to be built again at a new width when some cell of it wraps at one of
    // the widths (TableDocumentBuilder caps its columns at the view's width).
    struct ShownTable
    {
        QPointer<MessageTextView> view;
        MarkdownBlock block;
        qreal widestColumn = 0;
        int width = 0; // the width its columns are capped at (of the table being built, if one is)
        qsizetype characters = 0; // in its cells
        bool shown = false; // a table of it is shown, not only a stand-in while it is built
        bool standIn = false; // what shows while it is built for the first time
        std::unique_ptr<TableDocumentBuilder> building; // a long table, a slice per turn
    };
    // A table of more characters than this is built once the message has a width of its own.
    static constexpr qsizetype longTable = 8000;

    void rebuild();
    // The view of the blocks first to end (none of them a table).
    MessageTextView* textView(const QList<QStringView>& lines, qsizetype first, qsizetype end);
    MessageTextView* tableView(const MarkdownBlock& block);
    // Builds the table's document at the content's width and shows it in its view: a short one
    // at once, a long one a slice per turn of the event loop (buildTables).
    void startTable(ShownTable& table);
    // Builds long tables on until `until`, and shows those complete.
    void buildTables(QDeadlineTimer until);
    void showTable(ShownTable& shown, TableDocumentBuilder::Table table);
    // What a table's view shows while it is built for the first time.
    void showStandIn(ShownTable& shown);
    // Builds again the tables whose cells wrap otherwise at the content's width than they did.
    void rewrapTables();
    // What a table leaves of the message's width, for a scroll bar that may come or go.
    int tableSlack() const;

    QString m_source;
    TextDocumentBuilder::PartSize m_partSize;
    // The font and colours the views were built in.
    QFont m_builtFont;
    QPalette m_builtPalette;
    QVBoxLayout* m_layout;
    std::vector<ShownTable> m_tables;
    bool m_rewrapPending = false;
    QBasicTimer m_tableBuild; // a slice of the long tables being built, each turn
    int m_tableSliceMs = 5;
};
