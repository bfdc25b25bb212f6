#pragma once

#include "DocumentTextMap.h"
#include "MarkdownBlock.h"

#include <QDeadlineTimer>
#include <QFont>

#include <memory>

class QTextDocument;

// The document of a table: each row one line, its cells apart at tab stops placed after the
// widest cell of each column, the header row over a divider. A row holds the cells the source
// wrote, cut to the header's (and to StatusMarkdownContent::maxTableColumns), so nothing is built
// per padded cell.
//
// A column is at most as wide as the view (and, where that leaves it room enough, as the view past
// the column's start): a cell longer than that wraps within its column, each of its lines after the
// first a block of its own that reaches the column with tabs. What the document holds only for
// that (those block ends, tabs and directional isolates) goes into the edits, so the text copied
// is the row as the source wrote it.
//
// A long table is built a step at a time (advance), so that the window keeps answering while it
// is: a step reads and measures one cell, or puts in one cell or one line of a cell that wraps.
// Built in steps or in one go (build), a table is the same document with the same edits.
class TableDocumentBuilder
{
public:
    struct Table
    {
        QTextDocument* document = nullptr; // new, without a parent
        qreal width = 0;                   // the grid's width, laid out without wrapping
        // The widest column's width unwrapped: at a view width under twice this some column
        // wraps, so the table is built again when the view's width changes.
        qreal widestColumn = 0;
        DocumentTextMap edits;
    };

    // `viewWidth` caps the columns; 0 or less leaves every column as wide as its widest cell.
    TableDocumentBuilder(const MarkdownBlock& block, const QFont& font, Qt::LayoutDirection layout,
                         qreal viewWidth = 0);
    ~TableDocumentBuilder();
    TableDocumentBuilder(const TableDocumentBuilder&) = delete;
    TableDocumentBuilder& operator=(const TableDocumentBuilder&) = delete;

    // Builds on a step at a time until `until` has passed, at least one step; returns whether
    // anything is left.
    bool advance(QDeadlineTimer until);
    bool isFinished() const;
    // The document as far as it is built; none before every cell is measured (the columns' widths
    // come first).
    const QTextDocument* document() const;
    // Once finished, the table; its document is the caller's.
    Table take();

    // The whole table at once.
    static Table build(const MarkdownBlock& block, const QFont& font, Qt::LayoutDirection layout,
                       qreal viewWidth = 0);
    // Whether a table whose widest column is `widestColumn` wide wraps some cell at `viewWidth`.
    static bool wrapsAt(qreal widestColumn, qreal viewWidth);
    // The widest a column starting `start` from the grid's leading edge may be in a view
    // `viewWidth` wide, and the least that ever is.
    static qreal columnCap(qreal start, qreal viewWidth);
    static constexpr qreal narrowestColumn = 120;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
