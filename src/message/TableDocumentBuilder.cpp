#include "TableDocumentBuilder.h"

#include "DocumentWriter.h"
#include "InlineMarkdown.h"
#include "LeftOutText.h"
#include "StatusMarkdownContent.h"
#include "SystemColor.h"
#include "TextStyle.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// The width of runs shown on one line in their formats over `base`, as DocumentWriter::insert
// lays them out (without what it leaves out); fonts are looked up once per style.
class RunMeasure
{
public:
    qreal width(const InlineText& parsed, const QTextCharFormat& base, int baseKind)
    {
        const QString shown = DocumentWriter::documentText(parsed.text, true);
        const auto tails = LeftOutText::ranges(shown);
        auto tail = tails.cbegin();
        qreal total = 0;
        for (size_t r = 0; r < parsed.runs.size(); ++r) {
            const qsizetype start = parsed.start(r);
            const qsizetype end = parsed.runs[r].end;
            while (tail != tails.cend() && tail->second <= start)
                ++tail;
            if (tail != tails.cend() && tail->first < end) {
                // A run with something left out: its text but that.
                QString kept;
                for (qsizetype at = start; at < end;) {
                    const qsizetype until = tail != tails.cend() ? qMin(end, qMax(at, tail->first)) : end;
                    kept += QStringView(shown).sliced(at, until - at);
                    at = tail != tails.cend() ? qMin(end, qMax(until, tail->second)) : end;
                    if (tail != tails.cend() && tail->second <= at)
                        ++tail;
                }
                total += metrics(parsed.runs[r].style, base, baseKind).metrics.horizontalAdvance(kept);
                continue;
            }
            total += width(QStringView(shown).sliced(start, end - start), parsed.runs[r].style, base, baseKind);
        }
        return total;
    }

    // The width of `text` in the look of `style` over `base`. Columns repeat their values (states,
    // yes and no) and a long cell its words: each text is measured once.
    qreal width(QStringView text, unsigned style, const QTextCharFormat& base, int baseKind)
    {
        Metrics& found = metrics(style, base, baseKind);
        const QString key = QString::fromRawData(text.data(), text.size());
        auto measured = found.widths.constFind(key);
        if (measured == found.widths.constEnd()) {
            // The list keeps its own copy of the text, not a view of this cell's.
            const QString kept = text.toString();
            measured = found.widths.insert(kept, found.metrics.horizontalAdvance(kept));
        }
        return *measured;
    }

private:
    struct Metrics
    {
        QFontMetricsF metrics;
        QHash<QString, qreal> widths;
    };

    Metrics& metrics(unsigned style, const QTextCharFormat& base, int baseKind)
    {
        const unsigned key = unsigned(baseKind) * 16 + (style & 15u);
        auto found = m_metrics.find(key);
        if (found == m_metrics.end()) {
            const InlineRun styleOnly{QString(), style, QString()};
            found = m_metrics.emplace(key, Metrics{QFontMetricsF(DocumentWriter::format(styleOnly, base).font()), {}})
                        .first;
        }
        return found->second;
    }

    std::map<unsigned, Metrics> m_metrics;
};

// Where a cell's text breaks into lines no wider than `width`: the start of each line after the
// first. Lines break where the text may break, each as full as it fits, and inside a word only
// where the word alone is wider than a line, between two of its characters. The text is measured
// a word (and a run) at a time, so a long cell costs the measures of its distinct words, not a
// layout of all of it.
std::vector<qsizetype> lineStarts(const InlineText& parsed, const QTextCharFormat& base, int baseKind, qreal width,
                                  RunMeasure& measure)
{
    const QString shown = DocumentWriter::documentText(parsed.text, true);
    const auto widthOf = [&](qsizetype from, qsizetype to) {
        // The first run that ends after `from`.
        const auto first = std::upper_bound(parsed.runs.cbegin(), parsed.runs.cend(), from,
                                            [](qsizetype at, const InlineText::Run& run) { return at < run.end; });
        qreal total = 0;
        for (size_t r = size_t(first - parsed.runs.cbegin()); r < parsed.runs.size() && parsed.start(r) < to; ++r) {
            const qsizetype start = qMax(from, parsed.start(r));
            const qsizetype end = qMin(to, parsed.runs[r].end);
            total += measure.width(QStringView(shown).sliced(start, end - start), parsed.runs[r].style, base, baseKind);
        }
        return total;
    };
    std::vector<qsizetype> starts;
    qsizetype lineStart = 0;
    qreal lineWidth = 0;
    // Adds what is from `from` to `to` to the line, and `after` past it (the blanks after a word),
    // on a line of its own when they do not fit: blanks at the end of a line count, as a line that
    // never wraps is as wide as all its characters.
    const auto place = [&](qsizetype from, qreal ink, qreal after) {
        if (from > lineStart && lineWidth + ink + after > width) {
            starts.push_back(from);
            lineStart = from;
            lineWidth = 0;
        }
        lineWidth += ink + after;
    };
    std::optional<QTextBoundaryFinder> graphemes;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, shown);
    for (qsizetype from = 0, to = breaks.toNextBoundary(); to > 0; from = to, to = breaks.toNextBoundary()) {
        // A word and the blanks after it.
        qsizetype inkEnd = to;
        while (inkEnd > from && shown.at(inkEnd - 1).isSpace())
            --inkEnd;
        const qreal ink = widthOf(from, inkEnd);
        const qreal blanks = widthOf(inkEnd, to);
        if (ink + blanks <= width) {
            place(from, ink, blanks);
            continue;
        }
        // A word wider than a line: broken between two of its characters where the line is full.
        if (!graphemes)
            graphemes.emplace(QTextBoundaryFinder::Grapheme, shown);
        graphemes->setPosition(from);
        for (qsizetype at = from; at < inkEnd;) {
            qsizetype next = graphemes->toNextBoundary();
            if (next < 0 || next > inkEnd)
                next = inkEnd;
            place(at, widthOf(at, next), next == inkEnd ? blanks : 0);
            at = next;
        }
    }
    return starts;
}

} // namespace

qreal TableDocumentBuilder::columnCap(qreal start, qreal viewWidth)
{
    // Where the view leaves a column less than half of it, the column takes half and the rest of
    // the table scrolls sideways as before. However narrow the view, a line holds a few words: a
    // long cell in a column a few pixels wide would be as many lines as it has characters.
    return qMax(narrowestColumn, qMax(viewWidth / 2, viewWidth - start));
}

bool TableDocumentBuilder::wrapsAt(qreal widestColumn, qreal viewWidth)
{
    return viewWidth > 0 && widestColumn > columnCap(viewWidth, viewWidth);
}

struct TableDocumentBuilder::State
{
    State(const MarkdownBlock& block, const QFont& font, Qt::LayoutDirection layout, qreal viewWidth);

    void step();
    // Reads and measures the next cell (the header's first, row by row).
    void readCell();
    // Places the columns and starts the document.
    void startDocument();
    // Puts in the next cell, or the next line of a cell that wraps, opening its row first.
    void insertNext();
    void insertCell(const InlineText& cell, qsizetype c, const QTextCharFormat& base, int baseKind);
    void insertWrappedLine(const InlineText& cell, qsizetype cellsInRow, const QTextCharFormat& base);
    void finishRow();
    void finish();
    const QTextBlockFormat& rowFormat(qsizetype cells, qreal topMargin);

    enum class Stage { reading, inserting, finished };

    MarkdownBlock block;
    QFont font;
    Qt::LayoutDirection layout;
    qreal viewWidth;
    qsizetype columns;
    QTextCharFormat headerFormat;
    QTextCharFormat cellFormat;

    Stage stage = Stage::reading;
    // The cell read or put in next: its row (-1 the header's) and its column.
    qsizetype row = -1;
    qsizetype column = 0;

    RunMeasure measure;
    std::vector<qreal> widths;
    // The width of every cell, in the order they go in, kept to find those that wrap.
    std::vector<qreal> cellWidths;
    QList<InlineText> header;
    QList<QList<InlineText>> rows;

    QList<QTextOption::Tab> tabs;
    qreal gridWidth = 0;
    qreal widestColumn = 0;
    std::unique_ptr<QTextDocument> document;
    QTextCursor cursor;
    bool rowOpen = false;
    // A row has the tab stops of the cells it holds, no more: laying a row out reads all of its
    // stops, and a short row under a wide header would cost the header's width. The formats are
    // made once for each number of cells.
    std::map<std::pair<qsizetype, qreal>, QTextBlockFormat> rowFormats;
    DocumentTextMap edits; // what is left out, and what wrapping adds: see DocumentWriter::insert
    size_t cellIndex = 0;

    // The cell being put in a line at a time, as it is wider than its column.
    struct Wrapping
    {
        std::vector<qsizetype> starts; // where each line ends, the last the cell's end
        size_t line = 0;
        qsizetype from = 0;
        size_t run = 0;
        bool isolate = false;
        QString indent;
        QString close;
    };
    std::optional<Wrapping> wrapping;
};

TableDocumentBuilder::State::State(const MarkdownBlock& block, const QFont& font, Qt::LayoutDirection layout,
                                   qreal viewWidth)
    : block(block)
    , font(font)
    , layout(layout)
    , viewWidth(viewWidth)
    // Each row is one line of the document, its cells apart at tab stops: a row holds the cells
    // the source wrote (cut to the header's), and a short row's missing cells are simply not
    // there, as empty cells would show nothing. The column count is bounded too, so a row costs at
    // most StatusMarkdownContent::maxTableColumns cells however wide a header the source writes.
    , columns(qMin<qsizetype>(qMax<qsizetype>(1, block.headers.size()), StatusMarkdownContent::maxTableColumns))
    , widths(size_t(columns), 0)
{
    QFont headerFont = textStyleFont(TextStyle::caption);
    headerFont.setWeight(QFont::DemiBold);
    headerFormat.setFont(headerFont, QTextCharFormat::FontPropertiesSpecifiedOnly);
    headerFormat.setForeground(SystemColor::secondary());
    cellFormat.setFont(textStyleFont(TextStyle::subheadline), QTextCharFormat::FontPropertiesSpecifiedOnly);
    rows.reserve(block.rows.size());
}

void TableDocumentBuilder::State::step()
{
    switch (stage) {
    case Stage::reading:
        if (row < block.rows.size())
            readCell();
        else
            startDocument();
        break;
    case Stage::inserting:
        insertNext();
        break;
    case Stage::finished:
        break;
    }
}

void TableDocumentBuilder::State::readCell()
{
    const QStringList& cells = row < 0 ? block.headers : block.rows.at(row);
    const qsizetype shown = qMin(cells.size(), columns);
    if (row >= 0 && column == 0)
        rows.emplace_back().reserve(shown);
    QList<InlineText>& parsed = row < 0 ? header : rows.last();
    if (column < shown) {
        parsed.append(InlineMarkdown::parseText(cells.at(column)));
        cellWidths.push_back(measure.width(parsed.last(), row < 0 ? headerFormat : cellFormat, row < 0 ? 0 : 1));
        widths[size_t(column)] = qMax(widths[size_t(column)], cellWidths.back());
        ++column;
    }
    if (column >= shown) {
        ++row;
        column = 0;
    }
}

void TableDocumentBuilder::State::startDocument()
{
    // Columns run from the layout's leading side; each cell reads in its own direction.
    widestColumn = *std::max_element(widths.cbegin(), widths.cend());
    for (qsizetype c = 0; c < columns; ++c) {
        if (c > 0) {
            gridWidth += StatusMarkdownContent::columnGap;
            tabs.append(DocumentWriter::leadingTab(gridWidth));
        }
        if (viewWidth > 0)
            widths[size_t(c)] = qMin(widths[size_t(c)], columnCap(gridWidth, viewWidth));
        gridWidth += widths[size_t(c)];
    }
    document.reset(DocumentWriter::newDocument(font, QTextOption::NoWrap));
    cursor = QTextCursor(document.get());
    stage = Stage::inserting;
    row = -1;
    column = 0;
}

const QTextBlockFormat& TableDocumentBuilder::State::rowFormat(qsizetype cells, qreal topMargin)
{
    auto found = rowFormats.find({cells, topMargin});
    if (found == rowFormats.end()) {
        QTextBlockFormat format = DocumentWriter::leadingBlock(layout);
        format.setTabPositions(tabs.mid(0, qMax<qsizetype>(0, cells - 1)));
        format.setTopMargin(topMargin);
        found = rowFormats.emplace(std::pair(cells, topMargin), format).first;
    }
    return found->second;
}

void TableDocumentBuilder::State::insertNext()
{
    const QList<InlineText>& cells = row < 0 ? header : rows.at(row);
    const QTextCharFormat& base = row < 0 ? headerFormat : cellFormat;
    if (!rowOpen) {
        if (row < 0) {
            cursor.setBlockFormat(rowFormat(cells.size(), StatusMarkdownContent::tableEdge));
            cursor.setBlockCharFormat(headerFormat);
        } else {
            cursor.insertBlock(rowFormat(cells.size(), StatusMarkdownContent::rowSpacing), cellFormat);
        }
        rowOpen = true;
    }
    if (wrapping)
        insertWrappedLine(cells.at(column), cells.size(), base);
    else if (column < cells.size())
        insertCell(cells.at(column), column, base, row < 0 ? 0 : 1);
    if (!wrapping && column >= cells.size())
        finishRow();
}

void TableDocumentBuilder::State::insertCell(const InlineText& cell, qsizetype c, const QTextCharFormat& base,
                                             int baseKind)
{
    const QString tab(u'\t');
    const qreal room = widths[size_t(c)];
    if (cellWidths[cellIndex++] <= room) {
        DocumentWriter::insertInOwnDirection(cursor, cell, base, layout, &edits, true, c > 0 ? tab : QString());
        ++column;
        return;
    }
    // A cell wider than its column: each of its lines after the first goes on in a block of its
    // own, as far in as the column, and the cells after it follow its last line. Its direction is
    // the whole cell's, each line between isolates of their own where the cell reads against the
    // layout. Its lines go in a step each, from the next step on. (Moved in from a new one: clang
    // takes a nested class with member initialisers for one it cannot make without arguments.)
    Wrapping& cut = wrapping.emplace(Wrapping{});
    const auto own = DocumentWriter::ownDirection(cell.text);
    cut.isolate = own && *own != layout;
    const QString open = cut.isolate ? DocumentWriter::isolateFor(*own) : QString();
    cut.close = cut.isolate ? DocumentWriter::popIsolate() : QString();
    cut.indent = QString(c, u'\t') + open;
    cut.starts = lineStarts(cell, base, baseKind, room, measure);
    cut.starts.push_back(cell.text.size());
    if (cut.isolate)
        edits.added.append(cursor.position() + (c > 0 ? 1 : 0));
    cursor.insertText(c > 0 ? tab + open : open, base);
}

void TableDocumentBuilder::State::insertWrappedLine(const InlineText& cell, qsizetype cellsInRow,
                                                    const QTextCharFormat& base)
{
    Wrapping& cut = *wrapping;
    if (cut.line > 0) {
        cursor.insertBlock(rowFormat(cellsInRow, 0), base);
        edits.added.append(cursor.position() - 1);
        for (qsizetype k = 0; k < cut.indent.size(); ++k)
            edits.added.append(cursor.position() + int(k));
        cursor.insertText(cut.indent, base);
    }
    while (cut.run < cell.runs.size() && cell.runs[cut.run].end <= cut.from)
        ++cut.run;
    DocumentWriter::insert(cursor, cell.sliced(cut.from, cut.starts[cut.line], cut.run), base, true, &edits);
    if (cut.isolate) {
        edits.added.append(cursor.position());
        cursor.insertText(cut.close, base);
    }
    cut.from = cut.starts[cut.line];
    if (++cut.line == cut.starts.size()) {
        wrapping.reset();
        ++column;
    }
}

void TableDocumentBuilder::State::finishRow()
{
    rowOpen = false;
    column = 0;
    if (row < 0) {
        // The divider: an empty line one pixel high, filled, across every column.
        QTextBlockFormat divider;
        divider.setTopMargin(StatusMarkdownContent::rowSpacing);
        QColor line = SystemColor::secondary();
        line.setAlphaF(line.alphaF() * 0.35f);
        divider.setBackground(line);
        QTextCharFormat hairline;
        hairline.setProperty(QTextFormat::FontPixelSize, 1);
        // The divider is drawn, not text: the text goes from the header's line to the first row's.
        edits.added.append(cursor.position() + (rows.isEmpty() ? 0 : 1));
        cursor.insertBlock(divider, hairline);
    }
    if (++row == rows.size())
        finish();
}

void TableDocumentBuilder::State::finish()
{
    QTextBlockFormat last = cursor.blockFormat();
    last.setBottomMargin(StatusMarkdownContent::tableEdge);
    cursor.setBlockFormat(last);
    stage = Stage::finished;
    // The cells read, their widths and measures are of no more use; the table may wait a turn to
    // be shown.
    header = {};
    rows = {};
    cellWidths = {};
    measure = RunMeasure();
}

TableDocumentBuilder::TableDocumentBuilder(const MarkdownBlock& block, const QFont& font, Qt::LayoutDirection layout,
                                           qreal viewWidth)
    : m_state(std::make_unique<State>(block, font, layout, viewWidth))
{
}

TableDocumentBuilder::~TableDocumentBuilder() = default;

bool TableDocumentBuilder::advance(QDeadlineTimer until)
{
    State& state = *m_state;
    // The steps of a call go in as one edit of the document: each insertion outside one would lay
    // its whole block out again to place the cursor.
    if (state.stage == State::Stage::inserting)
        state.cursor.beginEditBlock();
    do {
        const bool started = state.stage == State::Stage::reading;
        state.step();
        if (started && state.stage == State::Stage::inserting)
            state.cursor.beginEditBlock();
    } while (state.stage != State::Stage::finished && !until.hasExpired());
    if (!state.cursor.isNull())
        state.cursor.endEditBlock();
    return state.stage != State::Stage::finished;
}

bool TableDocumentBuilder::isFinished() const
{
    return m_state->stage == State::Stage::finished;
}

const QTextDocument* TableDocumentBuilder::document() const
{
    return m_state->document.get();
}

TableDocumentBuilder::Table TableDocumentBuilder::take()
{
    Q_ASSERT(isFinished());
    State& state = *m_state;
    return {state.document.release(), state.gridWidth, state.widestColumn, std::move(state.edits)};
}

TableDocumentBuilder::Table TableDocumentBuilder::build(const MarkdownBlock& block, const QFont& font,
                                                        Qt::LayoutDirection layout, qreal viewWidth)
{
    TableDocumentBuilder builder(block, font, layout, viewWidth);
    builder.advance(QDeadlineTimer(QDeadlineTimer::Forever));
    return builder.take();
}
