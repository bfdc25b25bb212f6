#pragma once

#include "DocumentTextMap.h"
#include "MarkdownBlock.h"

#include <QFont>

class QTextDocument;

// The document of a table: each row one line, its cells apart at tab stops placed after the
// widest cell of each column, the header row over a divider. A row holds the cells the source
// wrote, cut to the header's (and to StatusMarkdownContent::maxTableColumns), so nothing is built
// per padded cell.
class TableDocumentBuilder
{
public:
    struct Table
    {
        QTextDocument* document = nullptr; // new, without a parent
        qreal width = 0;                   // the grid's width, laid out without wrapping
        DocumentTextMap edits;
    };

    static Table build(const MarkdownBlock& block, const QFont& font, Qt::LayoutDirection layout);
};
