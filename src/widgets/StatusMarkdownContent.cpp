#include "StatusMarkdownContent.h"

#include "ExternalLink.h"
#include "InlineMarkdown.h"
#include "MessageTextView.h"
#include "SystemColor.h"
#include "TextFormat.h"
#include "TextStyle.h"
#include "Tint.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr QChar leftToRightIsolate(0x2066);
constexpr QChar rightToLeftIsolate(0x2067);
constexpr QChar popDirectionalIsolate(0x2069);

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

QList<QStringView> StatusMarkdownContent::splitLines(QStringView source)
{
    // Room for every line first: a list grown line by line would move them all at each growth.
    QList<QStringView> lines;
    lines.reserve(std::count_if(source.cbegin(), source.cend(), isLineBreak) + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (!isLineBreak(source.at(i)))
            continue;
        lines << source.sliced(start, i - start);
        if (source.at(i) == u'\r' && i + 1 < source.size() && source.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines << source.sliced(start);
    return lines;
}

QList<MarkdownBlock> StatusMarkdownContent::parseBlocks(const QString& source)
{
    // Lines are read in place; only what a block keeps is copied.
    const QList<QStringView> lines = splitLines(source);
    // Room for a block per line that is not blank, at most one each: a list grown block by block
    // would move every block it holds at each growth.
    QList<MarkdownBlock> blocks;
    blocks.reserve(std::count_if(lines.cbegin(), lines.cend(), [](QStringView line) { return !trimBlanks(line).isEmpty(); }));
    qsizetype i = 0;
    while (std::optional<MarkdownBlock> block = nextBlock(lines, i, lines.size()))
        blocks << std::move(*block);
    return blocks;
}

std::optional<MarkdownBlock> StatusMarkdownContent::nextBlock(const QList<QStringView>& lines, qsizetype& i,
                                                              qsizetype end, qsizetype* start, qsizetype maxItems,
                                                              bool kindOnly)
{
    const qsizetype count = lines.size();
    while (i < end && trimBlanks(lines.at(i)).isEmpty())
        ++i;
    if (i >= end)
        return std::nullopt;
    if (start)
        *start = i;
    const QStringView t = trimBlanks(lines.at(i));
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
    if (startsWithBullet(t)) {
        QStringList items;
        for (qsizetype read = 0; i < count && read < maxItems; ++read, ++i) {
            const QStringView item = trimBlanks(lines.at(i));
            if (!startsWithBullet(item))
                break;
            if (!kindOnly)
                items << item.sliced(2).toString();
        }
        return MarkdownBlock::unorderedList(items);
    }
    if (parseOrderedListItem(t)) {
        QStringList items;
        for (qsizetype read = 0; i < count && read < maxItems; ++read, ++i) {
            auto item = parseOrderedListItem(trimBlanks(lines.at(i)));
            if (!item)
                break;
            if (!kindOnly)
                items << std::move(*item);
        }
        return MarkdownBlock::orderedList(items);
    }
    const qsizetype first = i;
    ++i;
    while (i < count) {
        const QStringView next = trimBlanks(lines.at(i));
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

MarkdownBlock StatusMarkdownContent::tableAsParagraph(const MarkdownBlock& table)
{
    QStringList lines{table.headers.join(QStringLiteral(" | "))};
    for (const QStringList& row : table.rows)
        lines << row.join(QStringLiteral(" | "));
    return MarkdownBlock::paragraph(lines.join(u'\n'));
}

QList<MarkdownBlock> StatusMarkdownContent::blocks() const
{
    QList<MarkdownBlock> shown = parseBlocks(m_source);
    qsizetype tables = 0;
    for (MarkdownBlock& block : shown) {
        if (block.kind == MarkdownBlock::Kind::table && ++tables > maxTables)
            block = tableAsParagraph(block);
    }
    return shown;
}

std::optional<StatusMarkdownContent::TableMatch> StatusMarkdownContent::parseTable(qsizetype index,
                                                                                   const QList<QStringView>& lines)
{
    if (index < 0 || index + 1 >= lines.size())
        return std::nullopt;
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

QStringList StatusMarkdownContent::splitTableCells(QStringView line)
{
    QStringList cells;
    for (QStringView cell : tableCells(line))
        cells << cell.toString();
    return cells;
}

std::optional<MarkdownBlock> StatusMarkdownContent::parseHeading(QStringView trimmed)
{
    qsizetype n = 0;
    while (n < trimmed.size() && trimmed.at(n) == u'#')
        ++n;
    if (n < 1 || n > 6 || n >= trimmed.size() || trimmed.at(n) != u' ')
        return std::nullopt;
    return MarkdownBlock::heading(int(n), trimBlanks(trimmed.sliced(n + 1)).toString());
}

std::optional<QString> StatusMarkdownContent::parseOrderedListItem(QStringView trimmed)
{
    const qsizetype dot = trimmed.indexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    // An optional sign, then ASCII digits only, as many as a number holds.
    const QStringView digits = trimmed.first(dot);
    const qsizetype sign = !digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-') ? 1 : 0;
    if (digits.size() == sign)
        return std::nullopt;
    for (QChar c : digits.sliced(sign)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool fits = false;
    [[maybe_unused]] const qlonglong number = digits.toLongLong(&fits);
    if (!fits)
        return std::nullopt;
    if (dot + 1 >= trimmed.size() || trimmed.at(dot + 1) != u' ')
        return std::nullopt;
    return trimmed.sliced(dot + 2).toString();
}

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

bool StatusMarkdownContent::openLink(const QString& href)
{
    const QUrl url = InlineMarkdown::openableUrl(QUrl(href, QUrl::StrictMode));
    if (!url.isValid())
        return false;
    if (ExternalLink::isWebAddress(url))
        return ExternalLink::open(url);
    return QDesktopServices::openUrl(url);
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

void StatusMarkdownContent::rebuild()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_builtFont = font();
    m_builtPalette = palette();
    // One view per run of blocks between tables and one per table: the views follow the blocks the
    // source has, and nothing is built per padded cell. The blocks are read once here to find the
    // tables; each run's are read again as its view builds them (a long run, a part at a time),
    // so a long message is never held as blocks all at once.
    const QList<QStringView> lines = splitLines(m_source);
    qsizetype next = 0;
    qsizetype runStart = -1; // the first line of the run of blocks read since the last table
    qsizetype tables = 0;
    qsizetype start = 0;
    constexpr qsizetype allItems = std::numeric_limits<qsizetype>::max();
    while (std::optional<MarkdownBlock> block = nextBlock(lines, next, lines.size(), &start, allItems, true)) {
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

namespace {

QTextDocument* newDocument(const QFont& font, QTextOption::WrapMode wrap)
{
    auto* document = new QTextDocument;
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(wrap);
    document->setDefaultTextOption(option);
    return document;
}

// Digits of a numbered list's markers all as wide as the widest, so "9." and "10." line up digit
// by digit whatever the font's own figures.
struct MarkerDigits
{
    explicit MarkerDigits(const QFont& font)
    {
        const QFontMetricsF metrics(font);
        for (int d = 0; d < 10; ++d) {
            advance[size_t(d)] = metrics.horizontalAdvance(QChar(u'0' + d));
            widest = qMax(widest, advance[size_t(d)]);
        }
        dot = metrics.horizontalAdvance(u'.');
        bullet = metrics.horizontalAdvance(QChar(0x2022));
    }

    std::array<qreal, 10> advance{};
    qreal widest = 0;
    qreal dot = 0;
    qreal bullet = 0;
};

// The width of a list marker, every figure as wide as the widest.
qreal markerWidth(const QString& marker, const MarkerDigits& digits)
{
    if (marker == QStringLiteral("\u2022"))
        return digits.bullet;
    qreal width = 0;
    for (QChar c : marker)
        width += c.isDigit() ? digits.widest : digits.dot;
    return width;
}

// Appends a list item's marker in `format` (a bullet in `bulletFormat`), and the tab its text
// starts after.
void insertMarker(QTextCursor& cursor, const QString& marker, const QTextCharFormat& format,
                  const QTextCharFormat& bulletFormat, const MarkerDigits& digits)
{
    // Characters that need the same spacing go in together (in most fonts every figure is as wide
    // as the widest), and the tab with the last of them: a tab draws nothing, and takes its width
    // from its stop. A list of many short items then costs an insert per marker.
    if (marker == QStringLiteral("\u2022")) {
        cursor.insertText(marker + u'\t', bulletFormat);
        return;
    }
    qsizetype from = 0;
    qreal spacing = 0;
    const auto flush = [&](qsizetype to, bool last) {
        QTextCharFormat piece = format;
        if (spacing > 0) {
            piece.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            piece.setFontLetterSpacing(spacing);
        }
        QString text = marker.mid(from, to - from);
        // A spaced tab would be a tab plus the spacing: it goes in on its own.
        const bool withTab = last && spacing == 0;
        if (withTab)
            text += u'\t';
        if (!text.isEmpty())
            cursor.insertText(text, spacing > 0 ? piece : format);
        if (last && !withTab)
            cursor.insertText(QStringLiteral("\t"), format);
        from = to;
    };
    for (qsizetype i = 0; i < marker.size(); ++i) {
        const QChar c = marker.at(i);
        const qreal extra = c.isDigit() ? qMax<qreal>(0, digits.widest - digits.advance[size_t(c.unicode() - u'0')]) : 0;
        if (extra != spacing) {
            flush(i, false);
            spacing = extra;
        }
    }
    flush(marker.size(), true);
}

// The width of runs shown on one line in their formats over `base`, as InlineMarkdown::insert
// lays them out (without what it leaves out); fonts are looked up once per style.
class RunMeasure
{
public:
    qreal width(const InlineText& parsed, const QTextCharFormat& base, int baseKind)
    {
        const QString shown = InlineMarkdown::documentText(parsed.text, true);
        const auto tails = InlineMarkdown::leftOut(shown);
        auto tail = tails.cbegin();
        qreal total = 0;
        for (size_t r = 0; r < parsed.runs.size(); ++r) {
            const unsigned style = parsed.runs[r].style;
            const unsigned key = unsigned(baseKind) * 16 + (style & 15u);
            auto found = m_metrics.find(key);
            if (found == m_metrics.end()) {
                InlineRun styleOnly{QString(), style, QString()};
                found = m_metrics.emplace(key, Metrics{QFontMetricsF(InlineMarkdown::format(styleOnly, base).font()), {}})
                            .first;
            }
            Metrics& metrics = found->second;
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
                total += metrics.metrics.horizontalAdvance(kept);
                continue;
            }
            // Columns repeat their values (states, yes and no): each text is measured once.
            const QString text = QString::fromRawData(shown.constData() + start, end - start);
            auto measured = metrics.widths.constFind(text);
            if (measured == metrics.widths.constEnd()) {
                // The list keeps its own copy of the text, not a view of this cell's.
                const QString kept(text.constData(), text.size());
                measured = metrics.widths.insert(kept, metrics.metrics.horizontalAdvance(kept));
            }
            total += *measured;
        }
        return total;
    }

private:
    struct Metrics
    {
        QFontMetricsF metrics;
        QHash<QString, qreal> widths;
    };
    std::map<unsigned, Metrics> m_metrics;
};

// The direction of the first character of the text that has one (a letter of a script, not a
// digit, a blank or a mark); none when no character has one.
std::optional<Qt::LayoutDirection> ownDirection(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (QChar::direction(code)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return std::nullopt;
}

// Appends the runs so that they read in their own direction inside a block laid out in the
// layout's: text whose first letter reads the other way goes between directional isolates, so
// its words, numbers and punctuation fall as in a paragraph of its own, while the block keeps its
// marker, quote bar or columns on the layout's side and the text beside them. Returns whether it
// isolated the text.
bool insertInOwnDirection(QTextCursor& cursor, const InlineText& parsed, const QTextCharFormat& base,
                          Qt::LayoutDirection layout, DocumentEdits* edits, bool singleLine = false,
                          const QString& lead = QString())
{
    const auto own = ownDirection(parsed.text);
    const bool isolate = own && *own != layout;
    if (isolate)
        cursor.insertText(lead + (*own == Qt::RightToLeft ? rightToLeftIsolate : leftToRightIsolate), base);
    InlineMarkdown::insert(cursor, parsed, base, singleLine, edits, isolate ? QString() : lead);
    if (isolate)
        cursor.insertText(QString(popDirectionalIsolate), base);
    return isolate;
}

// A tab stop `position` from a block's leading edge, where what follows the tab starts, in either
// direction (Qt measures the stops of a right-to-left line from its right edge).
//
// It is a delimiter tab whose delimiter no block holds (a block's text never holds the paragraph
// separator, and a cell's text has it made a space), which Qt places exactly as a tab that starts
// its text at the stop. A left or right tab would have Qt measure all the rest of the line at
// every tab, only to leave the measure unused: a row of many cells would cost the square of them.
QTextOption::Tab leadingTab(qreal position)
{
    return QTextOption::Tab(position, QTextOption::DelimiterTab, QChar(QChar::ParagraphSeparator));
}

// A block laid out in `layout`'s direction, `margin` on its leading side: a block's margins stay
// on the side they are named after whatever its direction.
QTextBlockFormat leadingBlock(Qt::LayoutDirection layout, qreal margin = 0, QTextBlockFormat format = {})
{
    format.setLayoutDirection(layout);
    if (margin > 0) {
        if (layout == Qt::RightToLeft)
            format.setRightMargin(margin);
        else
            format.setLeftMargin(margin);
    }
    return format;
}

// What a screen reader reads of a document: its text without the isolates put around text that
// reads the other way.
QString readText(QString text, bool isolated)
{
    if (isolated) {
        text.removeIf([](QChar c) {
            return c == leftToRightIsolate || c == rightToLeftIsolate || c == popDirectionalIsolate;
        });
    }
    return text;
}

} // namespace

namespace {

// The document of a run of blocks (none of them a table), built a part at a time: a long run
// builds its first part when shown and the rest as the view asks (MessageTextView::Continuation).
// A part is a few hundred blocks or list items, or some thousands of characters: about a screen,
// built in a few milliseconds.
class TextDocumentBuilder : public MessageTextView::Continuation
{
public:
    static constexpr qsizetype partBlocks = 200;
    static constexpr qsizetype partCharacters = 8000;

    // Builds the blocks of `lines` from `from` up to `end` (views of `source`, which it keeps).
    TextDocumentBuilder(const QString& source, const QList<QStringView>& lines, qsizetype from, qsizetype end,
                        const QFont& font, Qt::LayoutDirection layout)
        : m_source(source)
        , m_lines(lines)
        , m_next(from)
        , m_measured(from)
        , m_end(end)
        , m_digits(font)
        , m_layout(layout)
    {
        const QColor secondary = SystemColor::secondary();
        QColor barColour = secondary;
        barColour.setAlphaF(barColour.alphaF() * 0.45f);
        m_secondaryText.setForeground(secondary);
        // A bullet alone needs nothing of shaping, which would cost a list of short items a third
        // of its layout.
        m_bullet = InlineMarkdown::looksSameUnshaped(u"\u2022") ? InlineMarkdown::unshapedFormat(m_secondaryText)
                                                                : m_secondaryText;
        m_quote = leadingBlock(layout, StatusMarkdownContent::quoteBarWidth + StatusMarkdownContent::quoteGap);
        m_quote.setProperty(MessageTextView::barColourProperty, barColour);
        // Until the first part goes in, all of it is left.
        m_left = measure(from, end);
    }

    bool appendPart(QTextCursor& cursor, DocumentEdits& edits) override
    {
        qsizetype blocks = 0;
        qsizetype characters = 0;
        while (blocks < partBlocks && characters < partCharacters) {
            if (!m_current) {
                // A long list is read a part of its items at a time: the items that follow the
                // part (on the next line, of the same kind of list) go on with its numbers.
                qsizetype start = 0;
                const qsizetype before = m_next;
                m_current = StatusMarkdownContent::nextBlock(m_lines, m_next, m_end, &start, partBlocks);
                if (!m_current)
                    break;
                // The tables past the most shown are paragraphs of their rows.
                if (m_current->kind == MarkdownBlock::Kind::table)
                    m_current = StatusMarkdownContent::tableAsParagraph(*m_current);
                const bool continues = m_listCut && start == before && isList(*m_current)
                    && m_current->kind == m_cutKind;
                m_itemBase = continues ? m_itemBase + m_cutItems : 0;
                m_listCut = isList(*m_current) && m_current->items.size() == partBlocks;
                m_cutKind = m_current->kind;
                m_cutItems = m_current->items.size();
                m_currentStart = start;
                m_item = 0;
                // A paragraph longer than a part, or of more lines than a part has blocks.
                m_currentInParts = m_current->kind == MarkdownBlock::Kind::paragraph
                    && (m_current->text.size() > partCharacters || m_current->text.count(u'\n') >= partBlocks);
            }
            characters += appendUnit(cursor, edits);
            blocks += m_unitLines;
        }
        // What is left: the lines not built yet (a list's item is a line of it).
        // (A long paragraph's lines are measured as a whole, in the share of its text built.)
        const qsizetype built = m_current && !m_currentInParts ? qMin(m_currentStart + m_item, m_next) : m_next;
        const Measure done = measure(m_measured, qMax(m_measured, built));
        m_measured = qMax(m_measured, built);
        m_left += done * -1;
        m_built += done;
        if (m_current)
            return true;
        qsizetype next = m_next;
        while (next < m_end && trimBlanks(m_lines.at(next)).isEmpty())
            ++next;
        return next < m_end;
    }

    Measure left() const override
    {
        Measure left = m_left;
        left += m_paragraphMeasure * (1 - paragraphBuilt());
        return left;
    }

    Measure built() const override
    {
        Measure built = m_built;
        built += m_paragraphMeasure * paragraphBuilt();
        return built;
    }

    void finished(MessageTextView& view) override
    {
        view.setAccessibleName(readText(view.shownText(), m_isolated));
    }

private:
    static bool isList(const MarkdownBlock& block)
    {
        return block.kind == MarkdownBlock::Kind::unorderedList || block.kind == MarkdownBlock::Kind::orderedList;
    }

    // The rough measure of lines `from` to `to`, from their lengths alone: each line that is not
    // blank a block, with what a line has past a short line's worth (the view scales the estimate
    // by how far it was off for what it built).
    Measure measure(qsizetype from, qsizetype to) const
    {
        constexpr qsizetype shortLine = 40;
        Measure part;
        for (qsizetype i = from; i < to; ++i) {
            const qsizetype length = m_lines.at(i).size();
            if (length == 0 || trimBlanks(m_lines.at(i)).isEmpty())
                continue;
            part.blocks += 1;
            part.characters += qreal(qMax<qsizetype>(0, length - shortLine));
            part.aboveAndBelow += StatusMarkdownContent::blockSpacing;
        }
        return part;
    }

    // Starts a block in its final formats, in one step. The last format spaced is kept, so a run
    // of blocks of one kind (paragraphs, items of a list) shares one format object.
    void startBlock(QTextCursor& cursor, const QTextBlockFormat& format, qreal spacing,
                    const QTextCharFormat& charFormat = QTextCharFormat())
    {
        if (m_atStart) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(charFormat);
            m_atStart = false;
            return;
        }
        if (spacing != m_lastSpacing || !(format == m_lastFormat)) {
            m_lastFormat = format;
            m_lastSpacing = spacing;
            m_lastSpaced = format;
            m_lastSpaced.setTopMargin(spacing);
        }
        cursor.insertBlock(m_lastSpaced, charFormat);
    }

    // The share of the long paragraph at hand built so far.
    qreal paragraphBuilt() const
    {
        return m_paragraphText && !m_paragraphText->text.isEmpty() ? qreal(m_paragraphAt) / qreal(m_paragraphText->text.size())
                                                                   : 0;
    }

    // The start of the last character cluster that starts after `from` and before `to` (`to`
    // when none does); `to` is inside `text`.
    static qsizetype lastClusterStart(const QString& text, qsizetype from, qsizetype to)
    {
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.constData() + from, to + 1 - from);
        clusters.setPosition(to - from);
        const qsizetype start = clusters.toPreviousBoundary();
        return start > 0 ? from + start : to;
    }

    static bool joinsWhatComesBefore(QChar c)
    {
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
            return true;
        default:
            return false;
        }
    }

    // Appends the next part of a long paragraph (m_current): its text is read once, and put in a
    // part at a time, each part ending at a line break (which the end of its block stands for),
    // else after a blank, each part after the first continuing the lines of the one before.
    // Returns the characters it put in.
    qsizetype appendParagraphPart(QTextCursor& cursor, DocumentEdits& edits)
    {
        if (!m_paragraphText) {
            m_paragraphText = InlineMarkdown::parseText(m_current->text);
            m_paragraphAt = 0;
            m_paragraphRun = 0;
            // Its lines are measured as a whole from here on.
            m_paragraphMeasure = measure(m_measured, m_next);
            m_left += m_paragraphMeasure * -1;
            m_measured = m_next;
        }
        const InlineText& whole = *m_paragraphText;
        const qsizetype from = m_paragraphAt;
        const qsizetype size = whole.text.size();
        qsizetype end = size;
        qsizetype next = size;
        bool atLineBreak = false;
        // The lines and the blanks in a part's length from `from`, up to a part's lines.
        qsizetype lines = 0;
        qsizetype lastBreak = -1;
        qsizetype linesToLastBreak = 0;
        qsizetype afterBlank = -1;
        bool fullOfLines = false;
        const qsizetype window = qMin(size, from + partCharacters);
        for (qsizetype i = from; i < window; ++i) {
            const QChar c = whole.text.at(i);
            if (c == u'\n' && i > from) {
                lastBreak = i;
                linesToLastBreak = ++lines;
                if (lines >= partBlocks) {
                    fullOfLines = true;
                    break;
                }
            } else if (c == u' ' && i + 1 < size && !joinsWhatComesBefore(whole.text.at(i + 1))) {
                afterBlank = i + 1;
            }
        }
        if (fullOfLines || window < size) {
            if (lastBreak > from) {
                end = lastBreak;
                next = lastBreak + 1;
                atLineBreak = true;
                lines = linesToLastBreak;
            } else if (afterBlank > from) {
                end = next = afterBlank;
                lines = 0;
            } else {
                // A word longer than a part (a hash, a path, letters of two scripts without a
                // blank) ends its part between two of its characters, as its lines wrap anyway.
                end = next = lastClusterStart(whole.text, from, window);
                lines = 0;
            }
        }
        if (from == 0) {
            startBlock(cursor, m_paragraph, StatusMarkdownContent::blockSpacing);
            m_paragraphStart = cursor.position();
        } else {
            if (!m_paragraphGoesOn) {
                // No space above, and the first part's direction.
                m_paragraphGoesOn = m_paragraph;
                m_paragraphGoesOn->setTopMargin(0);
                m_paragraphGoesOn->setLayoutDirection(cursor.document()->findBlock(m_paragraphStart).textDirection());
            }
            cursor.insertBlock(*m_paragraphGoesOn, QTextCharFormat());
            // An end of block that stands for no line break is no part of the text.
            if (!m_paragraphAtLineBreak)
                edits.added.append(cursor.position() - 1);
        }
        InlineMarkdown::insert(cursor, whole.sliced(from, end, m_paragraphRun), QTextCharFormat(), false, &edits);
        while (m_paragraphRun < whole.runs.size() && whole.runs[m_paragraphRun].end <= next)
            ++m_paragraphRun;
        m_paragraphAtLineBreak = atLineBreak;
        m_paragraphAt = next;
        m_unitLines = lines + 1;
        if (next >= size) {
            m_built += m_paragraphMeasure;
            m_paragraphMeasure = {};
            m_paragraphText.reset();
            m_paragraphGoesOn.reset();
            m_current.reset();
        }
        return end - from;
    }

    // Appends the next block, or the next item of a list; returns the characters it had.
    qsizetype appendUnit(QTextCursor& cursor, DocumentEdits& edits)
    {
        // The block is kept until its last item (or part of a long paragraph) is in.
        const MarkdownBlock current = *m_current;
        const MarkdownBlock& block = current;
        if (m_currentInParts)
            return appendParagraphPart(cursor, edits);
        m_unitLines = 1;
        const qsizetype item = m_item;
        if (!isList(block) || ++m_item >= block.items.size())
            m_current.reset();
        switch (block.kind) {
        case MarkdownBlock::Kind::heading: {
            std::optional<QTextCharFormat>& base = m_headingFormats[block.level == 1 ? 0 : 1];
            if (!base) {
                QFont headingFont = textStyleFont(block.level == 1 ? TextStyle::title3 : TextStyle::headline);
                if (block.level == 1)
                    headingFont.setWeight(QFont::DemiBold);
                base.emplace();
                base->setFont(headingFont, QTextCharFormat::FontPropertiesSpecifiedOnly);
            }
            startBlock(cursor, m_paragraph, StatusMarkdownContent::blockSpacing, *base);
            InlineMarkdown::insert(cursor, InlineMarkdown::parseText(block.text), *base, false, &edits);
            return block.text.size();
        }
        case MarkdownBlock::Kind::paragraph:
            startBlock(cursor, m_paragraph, StatusMarkdownContent::blockSpacing);
            InlineMarkdown::insert(cursor, InlineMarkdown::parseText(block.text), QTextCharFormat(), false, &edits);
            return block.text.size();
        case MarkdownBlock::Kind::unorderedList:
        case MarkdownBlock::Kind::orderedList: {
            // The marker on the leading side, then the item's text from a tab stop 7 points
            // further on, where its wrapped lines start too.
            const bool ordered = block.kind == MarkdownBlock::Kind::orderedList;
            const qsizetype number = m_itemBase + item;
            const QString marker = ordered ? QString::number(number + 1) + u'.' : QStringLiteral("\u2022");
            const qreal indent = markerWidth(marker, m_digits) + StatusMarkdownContent::markerGap;
            auto found = m_itemFormats.find(indent);
            if (found == m_itemFormats.end()) {
                QTextBlockFormat format = leadingBlock(m_layout, indent);
                format.setTextIndent(-indent);
                format.setTabPositions({leadingTab(indent)});
                found = m_itemFormats.emplace(indent, format).first;
            }
            startBlock(cursor, found->second,
                       number == 0 ? StatusMarkdownContent::blockSpacing : StatusMarkdownContent::itemSpacing);
            insertMarker(cursor, marker, m_secondaryText, m_bullet, m_digits);
            m_isolated |= insertInOwnDirection(cursor, InlineMarkdown::parseText(block.items.at(item)),
                                               QTextCharFormat(), m_layout, &edits);
            return block.items.at(item).size();
        }
        case MarkdownBlock::Kind::quote:
            startBlock(cursor, m_quote, StatusMarkdownContent::blockSpacing);
            m_isolated |= insertInOwnDirection(cursor, InlineMarkdown::parseText(block.text), m_secondaryText,
                                               m_layout, &edits);
            return block.text.size();
        case MarkdownBlock::Kind::table:
            break;
        }
        return 0;
    }

    const QString m_source;
    const QList<QStringView> m_lines;
    qsizetype m_next;     // the line the next block is read from
    qsizetype m_measured; // the line up to which the lines are measured as built
    const qsizetype m_end;
    std::optional<MarkdownBlock> m_current; // a block being built: a list, an item at a time
    qsizetype m_currentStart = 0;           // its first line
    qsizetype m_item = 0;                   // and its next item (or line of a long paragraph)
    bool m_currentInParts = false;          // a long paragraph, built a part at a time
    qsizetype m_unitLines = 1;              // the lines the latest block or part put in
    // The list read last had as many items as a part reads, and more may follow: their kind, and
    // the number of the first item of the part read.
    bool m_listCut = false;
    MarkdownBlock::Kind m_cutKind = MarkdownBlock::Kind::paragraph;
    qsizetype m_cutItems = 0;
    qsizetype m_itemBase = 0;
    // A long paragraph being built a part at a time: its text, where the next part starts and the
    // run there, whether the part before ended at a line break, where its first block starts, and
    // the format of the blocks that continue it.
    std::optional<InlineText> m_paragraphText;
    qsizetype m_paragraphAt = 0;
    size_t m_paragraphRun = 0;
    bool m_paragraphAtLineBreak = false;
    int m_paragraphStart = 0;
    std::optional<QTextBlockFormat> m_paragraphGoesOn;
    Measure m_paragraphMeasure; // its lines
    Measure m_left;  // of the lines not built yet
    Measure m_built; // and of those built

    const MarkerDigits m_digits;
    // Markers, quote bars and the text's side follow the layout's direction; the text itself
    // reads in its own (insertInOwnDirection). Paragraphs and headings have no such furniture and
    // take their direction from their text.
    const Qt::LayoutDirection m_layout;
    bool m_isolated = false; // some text went in between isolates
    QTextCharFormat m_secondaryText;
    QTextCharFormat m_bullet;
    const QTextBlockFormat m_paragraph;
    QTextBlockFormat m_quote;
    // The look of each level of heading, made once: a message of many headings would otherwise
    // resolve a font per heading. Formats carry only what their font sets over the document's
    // (its size and weight), the rest being the same: a document compares a format's every
    // property each time text goes in with it, and a whole font is a dozen of them.
    std::array<std::optional<QTextCharFormat>, 2> m_headingFormats;
    // A list item's format by the width of its marker: a marker as wide as the one before (every
    // bullet, most numbers) takes the same.
    std::map<qreal, QTextBlockFormat> m_itemFormats;

    bool m_atStart = true;
    QTextBlockFormat m_lastFormat;
    QTextBlockFormat m_lastSpaced;
    qreal m_lastSpacing = -1;
};

} // namespace

MessageTextView* StatusMarkdownContent::textView(const QList<QStringView>& lines, qsizetype first, qsizetype end)
{
    auto* view = new MessageTextView(MessageTextView::Flow::wrapping, this);
    view->setObjectName(QStringLiteral("markdownText"));
    // Laid out once at the width it will likely have, not first at a new widget's default size.
    view->resize(qMax(1, width()), view->height());
    connect(view, &MessageTextView::linkActivated, view, [](const QString& href) { openLink(href); });

    QTextDocument* document = newDocument(font(), QTextOption::WordWrap);
    auto builder = std::make_unique<TextDocumentBuilder>(m_source, lines, first, end, font(), layoutDirection());
    QTextCursor cursor(document);
    // One edit for the part: each insertion outside one would lay out its whole block again to
    // place the cursor, a cost of the runs times the block's length.
    cursor.beginEditBlock();
    DocumentEdits edits; // where long words may wrap, and what is left out: see InlineMarkdown::insert
    const bool more = builder->appendPart(cursor, edits);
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
    connect(view, &MessageTextView::linkActivated, view, [](const QString& href) { openLink(href); });

    // Each row is one line of the document, its cells apart at tab stops: a row holds the cells the
    // source wrote (cut to the header's), and a short row's missing cells are simply not there, as
    // empty cells would show nothing. The column count is bounded too, so a row costs at most
    // maxTableColumns cells however wide a header the source writes.
    const qsizetype columns = qMin<qsizetype>(qMax<qsizetype>(1, block.headers.size()), maxTableColumns);
    QFont headerFont = textStyleFont(TextStyle::caption);
    headerFont.setWeight(QFont::DemiBold);
    QTextCharFormat headerFormat;
    headerFormat.setFont(headerFont, QTextCharFormat::FontPropertiesSpecifiedOnly);
    headerFormat.setForeground(SystemColor::secondary());
    QTextCharFormat cellFormat;
    cellFormat.setFont(textStyleFont(TextStyle::subheadline), QTextCharFormat::FontPropertiesSpecifiedOnly);

    RunMeasure measure;
    std::vector<qreal> widths(size_t(columns), 0);
    const auto parseRow = [&](const QStringList& cells, const QTextCharFormat& base, int baseKind) {
        QList<InlineText> row;
        const qsizetype shown = qMin(cells.size(), columns);
        row.reserve(shown);
        for (qsizetype c = 0; c < shown; ++c) {
            row.append(InlineMarkdown::parseText(cells.at(c)));
            widths[size_t(c)] = qMax(widths[size_t(c)], measure.width(row.last(), base, baseKind));
        }
        return row;
    };
    const QList<InlineText> header = parseRow(block.headers, headerFormat, 0);
    QList<QList<InlineText>> rows;
    rows.reserve(block.rows.size());
    for (const QStringList& cells : block.rows)
        rows.append(parseRow(cells, cellFormat, 1));

    // Columns run from the layout's leading side; each cell reads in its own direction.
    const Qt::LayoutDirection layout = layoutDirection();
    QList<QTextOption::Tab> tabs;
    qreal gridWidth = 0;
    for (qsizetype c = 0; c < columns; ++c) {
        if (c > 0) {
            gridWidth += columnGap;
            tabs.append(leadingTab(gridWidth));
        }
        gridWidth += widths[size_t(c)];
    }

    QTextDocument* document = newDocument(font(), QTextOption::NoWrap);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // A row has the tab stops of the cells it holds, no more: laying a row out reads all of its
    // stops, and a short row under a wide header would cost the header's width. The formats are
    // made once for each number of cells.
    std::map<std::pair<qsizetype, qreal>, QTextBlockFormat> rowFormats;
    const auto rowFormat = [&](qsizetype cells, qreal topMargin) -> const QTextBlockFormat& {
        auto found = rowFormats.find({cells, topMargin});
        if (found == rowFormats.end()) {
            QTextBlockFormat format = leadingBlock(layout);
            format.setTabPositions(tabs.mid(0, qMax<qsizetype>(0, cells - 1)));
            format.setTopMargin(topMargin);
            found = rowFormats.emplace(std::pair(cells, topMargin), format).first;
        }
        return found->second;
    };
    bool isolated = false;
    DocumentEdits edits; // what is left out: see InlineMarkdown::insert
    const auto insertRow = [&](const QList<InlineText>& cells, const QTextCharFormat& base) {
        const QString tab(u'\t');
        for (qsizetype c = 0; c < cells.size(); ++c)
            isolated |= insertInOwnDirection(cursor, cells.at(c), base, layout, &edits, true, c > 0 ? tab : QString());
    };
    cursor.setBlockFormat(rowFormat(header.size(), tableEdge));
    cursor.setBlockCharFormat(headerFormat);
    insertRow(header, headerFormat);

    // The divider: an empty line one pixel high, filled, across every column.
    QTextBlockFormat divider;
    divider.setTopMargin(rowSpacing);
    QColor line = SystemColor::secondary();
    line.setAlphaF(line.alphaF() * 0.35f);
    divider.setBackground(line);
    QTextCharFormat hairline;
    hairline.setProperty(QTextFormat::FontPixelSize, 1);
    cursor.insertBlock(divider, hairline);

    for (const QList<InlineText>& row : rows) {
        cursor.insertBlock(rowFormat(row.size(), rowSpacing), cellFormat);
        insertRow(row, cellFormat);
    }
    QTextBlockFormat last = cursor.blockFormat();
    last.setBottomMargin(tableEdge);
    cursor.setBlockFormat(last);
    cursor.endEditBlock();

    view->showDocument(document, gridWidth, std::move(edits));
    view->setAccessibleName(readText(view->shownText(), isolated));
    return view;
}
