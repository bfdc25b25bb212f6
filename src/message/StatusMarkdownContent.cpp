#include "StatusMarkdownContent.h"

#include "DocumentWriter.h"
#include "MarkdownBlockReader.h"
#include "MessageLink.h"
#include "MessageTextView.h"
#include "SystemColor.h"
#include "TableDocumentBuilder.h"
#include "TextDocumentBuilder.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QResizeEvent>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

StatusMarkdownContent::StatusMarkdownContent(const QString& source, QWidget* parent)
    : QWidget(parent)
    , m_source(source)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(int(blockSpacing));
    rebuild();
}

void StatusMarkdownContent::setSource(const QString& source)
{
    // The same message again (the incident read anew after an action) is left as it is shown:
    // how far it is built, and what the user has selected in it.
    if (source == m_source)
        return;
    m_source = source;
    rebuild();
}

void StatusMarkdownContent::setPartSize(TextDocumentBuilder::PartSize size)
{
    if (size == m_partSize)
        return;
    m_partSize = size;
    rebuild();
}

QList<MarkdownBlock> StatusMarkdownContent::blocks() const
{
    QList<MarkdownBlock> shown = MarkdownBlockReader::parseBlocks(m_source);
    qsizetype tables = 0;
    for (MarkdownBlock& block : shown) {
        if (block.kind == MarkdownBlock::Kind::table && ++tables > maxTables)
            block = MarkdownBlockReader::tableAsParagraph(block);
    }
    return shown;
}

void StatusMarkdownContent::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The documents carry their fonts, colours and directions; they are built afresh in the new ones
    // (and only then: a change event that leaves fonts and colours as they were would build a long
    // message twice).
    if (((event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
         && (font() != m_builtFont || palette() != m_builtPalette))
        || event->type() == QEvent::LayoutDirectionChange)
        rebuild();
}

void StatusMarkdownContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Once the layouts are done resizing: a window that opens or is dragged wider resizes the
    // content several times in a row.
    if (event->size().width() == event->oldSize().width() || m_rewrapPending || m_tables.empty())
        return;
    m_rewrapPending = true;
    QMetaObject::invokeMethod(this, &StatusMarkdownContent::rewrapTables, Qt::QueuedConnection);
}

void StatusMarkdownContent::rewrapTables()
{
    m_rewrapPending = false;
    // A table is built again only when its lines would run past the view, or when the view has
    // grown by more than a scroll bar or two: the scroll bar a long message brings, coming or
    // going, would otherwise build every wrapped table twice. A table not shown yet is built at
    // the latest width.
    const int slack = tableSlack();
    bool built = false;
    for (ShownTable& table : m_tables) {
        if (!table.view)
            continue;
        const bool movedOn = width() < table.width || width() > table.width + 2 * slack;
        const bool asked = table.shown || table.building;
        if (!asked
            || (movedOn
                && (!table.shown || TableDocumentBuilder::wrapsAt(table.widestColumn, table.width)
                    || TableDocumentBuilder::wrapsAt(table.widestColumn, width() - slack)))) {
            startTable(table);
            built = built || !table.building;
        }
    }
    // The views take the sizes of their new tables now, not a turn later.
    if (built)
        m_layout->activate();
}

int StatusMarkdownContent::tableSlack() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void StatusMarkdownContent::rebuild()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_tables.clear();
    m_tableBuild.stop();
    m_builtFont = font();
    m_builtPalette = palette();
    // One view per run of blocks between tables and one per table: the views follow the blocks the
    // source has, and nothing is built per padded cell. The blocks are read once here to find the
    // tables; each run's view builds its blocks as they are read from the same starts (a long run,
    // a part at a time), so a long message is never held as blocks all at once, and where one
    // block ends and the next starts never depends on where a part ends.
    const QList<QStringView> lines = MarkdownBlockReader::splitLines(m_source);
    qsizetype next = 0;
    qsizetype runStart = -1; // the first line of the run of blocks read since the last table
    qsizetype tables = 0;
    qsizetype start = 0;
    while (std::optional<MarkdownBlock> block = MarkdownBlockReader::nextBlock(lines, next, lines.size(), &start,
                                                                               MarkdownBlockReader::Read::kindOnly)) {
        // Past the most tables shown, a table is a paragraph of its run.
        if (block->kind != MarkdownBlock::Kind::table || ++tables > maxTables) {
            if (runStart < 0)
                runStart = start;
            continue;
        }
        if (runStart >= 0) {
            m_layout->addWidget(textView(lines, runStart, start));
            runStart = -1;
        }
        // As wide as the table up to the message's width, from the leading side: a table
        // narrower than the message starts where the text does, in either direction.
        m_layout->addWidget(tableView(*block), 0, Qt::AlignLeft);
    }
    if (runStart >= 0)
        m_layout->addWidget(textView(lines, runStart, lines.size()));
    // A long message of many short parts (text between tables) lays each part out once, at the
    // width it settles on, as it does a long part.
    if (m_source.size() > longMessage) {
        for (MessageTextView* view : findChildren<MessageTextView*>(Qt::FindDirectChildrenOnly))
            view->setPartOfLongMessage(true);
    }
    updateGeometry();
}

MessageTextView* StatusMarkdownContent::textView(const QList<QStringView>& lines, qsizetype first, qsizetype end)
{
    auto* view = new MessageTextView(MessageTextView::Flow::wrapping, this);
    view->setObjectName(QStringLiteral("markdownText"));
    // Laid out once at the width it will likely have, not first at a new widget's default size.
    view->resize(qMax(1, width()), view->height());
    connect(view, &MessageTextView::linkActivated, view, [](const QString& href) { MessageLink::open(href); });

    QTextDocument* document = DocumentWriter::newDocument(font(), QTextOption::WordWrap);
    auto builder = std::make_unique<TextDocumentBuilder>(m_source, lines, first, end, font(), layoutDirection(),
                                                         m_partSize);
    QTextCursor cursor(document);
    // One edit for the part: each insertion outside one would lay out its whole block again to
    // place the cursor, a cost of the runs times the block's length.
    cursor.beginEditBlock();
    DocumentTextMap edits; // where long words may wrap, and what is left out: see DocumentWriter::insert
    const bool more = builder->appendPart(cursor, edits, QDeadlineTimer(QDeadlineTimer::Forever));
    cursor.endEditBlock();
    if (more) {
        view->showDocument(document, -1, std::move(edits), std::move(builder));
    } else {
        view->showDocument(document, -1, std::move(edits));
        builder->finished(*view);
    }
    return view;
}

MessageTextView* StatusMarkdownContent::tableView(const MarkdownBlock& block)
{
    auto* view = new MessageTextView(MessageTextView::Flow::sideways, this);
    view->setObjectName(QStringLiteral("markdownTable"));
    connect(view, &MessageTextView::linkActivated, view, [](const QString& href) { MessageLink::open(href); });
    ShownTable& table = m_tables.emplace_back();
    table.view = view;
    table.block = block;
    // A long table waits for the width it is shown at (the first resize), unless the message has
    // one already: its cells wrap at that width, and built at a new widget's default width it would
    // be built twice.
    for (const QStringList& row : std::as_const(block.rows)) {
        for (const QString& cell : row)
            table.characters += cell.size();
    }
    if (testAttribute(Qt::WA_Resized) || table.characters <= longTable) {
        startTable(table);
    } else if (!m_rewrapPending) {
        // Built once the layouts have given the message its width, or in the next turn of the
        // event loop whatever the width then.
        m_rewrapPending = true;
        QMetaObject::invokeMethod(this, &StatusMarkdownContent::rewrapTables, Qt::QueuedConnection);
    }
    return view;
}

bool StatusMarkdownContent::isBuildingTables() const
{
    return std::any_of(m_tables.cbegin(), m_tables.cend(), [](const ShownTable& table) { return bool(table.building); });
}

void StatusMarkdownContent::startTable(ShownTable& table)
{
    table.width = qMax(1, width() - tableSlack());
    // What was being built for another width is of no use any more.
    table.building.reset();
    if (table.characters <= longTable) {
        showTable(table, TableDocumentBuilder::build(table.block, font(), layoutDirection(), table.width));
        return;
    }
    // A long table costs many frames to build: it is built a slice per turn, and the table shown
    // before (if any) stays until the new one is complete.
    table.building = std::make_unique<TableDocumentBuilder>(table.block, font(), layoutDirection(), table.width);
    if (!m_tableBuild.isActive())
        m_tableBuild.start(0, this);
}

void StatusMarkdownContent::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_tableBuild.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    buildTables(QDeadlineTimer(m_tableSliceMs));
}

void StatusMarkdownContent::buildTables(QDeadlineTimer until)
{
    bool shown = false;
    bool advanced = false;
    for (ShownTable& table : m_tables) {
        if (!table.building)
            continue;
        if (!table.view) {
            table.building.reset();
            continue;
        }
        // A table complete is shown in a turn of its own (showing it lays it out), one a turn.
        if (table.building->isFinished()) {
            if (!shown) {
                // What the builder holds to build goes before the table is laid out.
                TableDocumentBuilder::Table built = table.building->take();
                table.building.reset();
                showTable(table, std::move(built));
                shown = true;
            }
            continue;
        }
        // At least a step a turn, however short the slice.
        if (!shown && (!advanced || !until.hasExpired())) {
            table.building->advance(until);
            advanced = true;
        }
        // Building it for the first time takes more than a moment: the view says so meanwhile.
        if (!table.shown && !table.building->isFinished())
            showStandIn(table);
    }
    if (shown)
        m_layout->activate();
    if (!isBuildingTables())
        m_tableBuild.stop();
}

namespace {

// Shows `document` in `view` in the place of the one before.
void replaceDocument(MessageTextView& view, QTextDocument* document, qreal width, DocumentTextMap edits)
{
    // The document shown before, unless the view let go of it itself (its first, empty one). It is
    // emptied first: the view would otherwise lay it out again, whole, at the new table's width.
    const QPointer<QTextDocument> old = view.document();
    if (old && old->parent() == &view)
        old->clear();
    view.showDocument(document, width, std::move(edits));
    if (old && old != document && old->parent() == &view)
        delete old.data();
}

} // namespace

void StatusMarkdownContent::showStandIn(ShownTable& shown)
{
    if (shown.standIn)
        return;
    shown.standIn = true;
    const QString text = QStringLiteral("Loading the table\u2026");
    QTextDocument* document = DocumentWriter::newDocument(font(), QTextOption::NoWrap);
    QTextCharFormat look;
    look.setForeground(SystemColor::secondary());
    QTextCursor cursor(document);
    cursor.setBlockFormat(DocumentWriter::leadingBlock(layoutDirection()));
    cursor.insertText(text, look);
    // Not the message's text: copying the view gives nothing until the table is there.
    DocumentTextMap edits;
    for (int k = 0; k < text.size(); ++k)
        edits.added.append(k);
    replaceDocument(*shown.view, document, QFontMetricsF(font()).horizontalAdvance(text) + 1, std::move(edits));
    shown.view->setAccessibleName(text);
    shown.view->viewport()->setCursor(Qt::BusyCursor);
}

void StatusMarkdownContent::showTable(ShownTable& shown, TableDocumentBuilder::Table table)
{
    shown.shown = true;
    shown.widestColumn = table.widestColumn;
    if (shown.standIn) {
        shown.standIn = false;
        shown.view->viewport()->unsetCursor();
    }
    replaceDocument(*shown.view, table.document, table.width, std::move(table.edits));
    shown.view->setAccessibleName(shown.view->shownText());
    // A short table is laid out whole in the turn that shows it (its height is the view's), not in
    // the next turn when the layouts ask for that height; a long one a slice a turn from here on.
    if (!shown.view->isLayingOut())
        (void)shown.view->document()->size();
}
