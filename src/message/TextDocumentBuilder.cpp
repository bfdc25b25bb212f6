#include "TextDocumentBuilder.h"

#include "DocumentWriter.h"
#include "InlineMarkdown.h"
#include "MarkdownBlockReader.h"
#include "StatusMarkdownContent.h"
#include "SystemColor.h"
#include "TextFormat.h"
#include "TextStyle.h"

#include <QFontMetricsF>
#include <QScopeGuard>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <limits>

TextDocumentBuilder::MarkerDigits::MarkerDigits(const QFont& font)
{
    const QFontMetricsF metrics(font);
    for (int d = 0; d < 10; ++d) {
        advance[size_t(d)] = metrics.horizontalAdvance(QChar(u'0' + d));
        widest = qMax(widest, advance[size_t(d)]);
    }
    dot = metrics.horizontalAdvance(u'.');
    bullet = metrics.horizontalAdvance(QChar(0x2022));
}

namespace {

// The width of a list marker, every figure as wide as the widest.
qreal markerWidth(const QString& marker, const TextDocumentBuilder::MarkerDigits& digits)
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
                  const QTextCharFormat& bulletFormat, const TextDocumentBuilder::MarkerDigits& digits)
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

// A block whose lines start on the leading side of `layout`, whichever way its text reads: the
// edge every block of a message starts from.
QTextBlockFormat leadingAligned(Qt::LayoutDirection layout)
{
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignAbsolute | (layout == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    return format;
}

} // namespace

TextDocumentBuilder::PartSize TextDocumentBuilder::PartSize::whole()
{
    constexpr qsizetype all = std::numeric_limits<qsizetype>::max();
    return {all, all};
}

TextDocumentBuilder::TextDocumentBuilder(const QString& source, const QList<QStringView>& lines, qsizetype from,
                                         qsizetype end, const QFont& font, Qt::LayoutDirection layout,
                                         PartSize partSize)
    : m_source(source)
    , m_lines(lines)
    , m_next(from)
    , m_measured(from)
    , m_end(end)
    , m_partSize(partSize)
    , m_digits(font)
    , m_layout(layout)
    , m_paragraph(leadingAligned(layout))
{
    const QColor secondary = SystemColor::secondary();
    QColor barColour = secondary;
    barColour.setAlphaF(barColour.alphaF() * 0.45f);
    m_secondaryText.setForeground(secondary);
    // A bullet alone needs nothing of shaping, which would cost a list of short items a third
    // of its layout.
    m_bullet = DocumentWriter::looksSameUnshaped(u"\u2022") ? DocumentWriter::unshapedFormat(m_secondaryText)
                                                            : m_secondaryText;
    m_quote = DocumentWriter::leadingBlock(layout, StatusMarkdownContent::quoteBarWidth + StatusMarkdownContent::quoteGap);
    m_quote.setProperty(MessageTextView::barColourProperty, barColour);
    // Until the first part goes in, all of it is left.
    m_left = measure(from, end);
}

bool TextDocumentBuilder::appendPart(QTextCursor& cursor, DocumentTextMap& edits, QDeadlineTimer until)
{
    // A part is one edit whoever asks for it (an edit the caller opened takes this one in): each
    // insertion outside one would lay its whole block out again, a cost that grows with the square
    // of a long block.
    cursor.beginEditBlock();
    const auto endEdit = qScopeGuard([&cursor] { cursor.endEditBlock(); });
    qsizetype blocks = 0;
    qsizetype characters = 0;
    // The clock is read once a unit is in: a unit costs far more than reading it.
    while (blocks < m_partSize.blocks && characters < m_partSize.characters && (blocks == 0 || !until.hasExpired())) {
        if (!m_current && !m_paragraphText) {
            // A list is read here to its last item, though its items go in a part at a time.
            qsizetype start = 0;
            m_current = MarkdownBlockReader::nextBlock(m_lines, m_next, m_end, &start,
                                                       MarkdownBlockReader::Read::withoutItems);
            if (!m_current)
                break;
            // The tables past the most shown are paragraphs of their rows.
            if (m_current->kind == MarkdownBlock::Kind::table)
                m_current = MarkdownBlockReader::tableAsParagraph(*m_current);
            m_currentStart = start;
            m_item = 0;
            // A paragraph, a quote or a heading longer than a piece, or of more lines than a part
            // has blocks (a list's long items go in pieces each: appendUnit).
            m_currentInParts = !isList(*m_current) && m_current->kind != MarkdownBlock::Kind::table
                && (m_current->text.size() > pieceCharacters || m_current->text.count(u'\n') >= partBlocks);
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
    if (m_current || m_paragraphText)
        return true;
    qsizetype next = m_next;
    while (next < m_end && trimBlanks(m_lines.at(next)).isEmpty())
        ++next;
    return next < m_end;
}

TextDocumentBuilder::Measure TextDocumentBuilder::left() const
{
    Measure left = m_left;
    left += m_paragraphMeasure * (1 - paragraphBuilt());
    return left;
}

TextDocumentBuilder::Measure TextDocumentBuilder::built() const
{
    Measure built = m_built;
    built += m_paragraphMeasure * paragraphBuilt();
    return built;
}

void TextDocumentBuilder::finished(MessageTextView& view)
{
    view.setAccessibleName(view.shownText());
}

bool TextDocumentBuilder::isList(const MarkdownBlock& block)
{
    return block.kind == MarkdownBlock::Kind::unorderedList || block.kind == MarkdownBlock::Kind::orderedList;
}

TextDocumentBuilder::Measure TextDocumentBuilder::measure(qsizetype from, qsizetype to) const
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

void TextDocumentBuilder::startBlock(QTextCursor& cursor, const QTextBlockFormat& format, qreal spacing,
                                     const QTextCharFormat& charFormat)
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

qreal TextDocumentBuilder::paragraphBuilt() const
{
    return m_paragraphText && !m_paragraphText->text.isEmpty() ? qreal(m_paragraphAt) / qreal(m_paragraphText->text.size())
                                                               : 0;
}

qsizetype TextDocumentBuilder::lastClusterStart(const QString& text, qsizetype from, qsizetype to)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.constData() + from, to + 1 - from);
    clusters.setPosition(to - from);
    const qsizetype start = clusters.toPreviousBoundary();
    return start > 0 ? from + start : to;
}

bool TextDocumentBuilder::joinsWhatComesBefore(QChar c)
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

const QTextCharFormat& TextDocumentBuilder::headingFormat(int level)
{
    std::optional<QTextCharFormat>& base = m_headingFormats[level == 1 ? 0 : 1];
    if (!base) {
        QFont headingFont = textStyleFont(level == 1 ? TextStyle::title3 : TextStyle::headline);
        if (level == 1)
            headingFont.setWeight(QFont::DemiBold);
        base.emplace();
        base->setFont(headingFont, QTextCharFormat::FontPropertiesSpecifiedOnly);
    }
    return *base;
}

void TextDocumentBuilder::startPieces(InlineText text, LongUnit unit, qsizetype linesTo)
{
    if (unit.isolated)
        unit.direction = DocumentWriter::ownDirection(text.text);
    m_paragraphText = std::move(text);
    m_longUnit = std::move(unit);
    m_paragraphAt = 0;
    m_paragraphRun = 0;
    m_paragraphAtLineBreak = false;
    // Its lines are measured as a whole from here on.
    m_paragraphMeasure = measure(m_measured, qMax(m_measured, linesTo));
    m_left += m_paragraphMeasure * -1;
    m_measured = qMax(m_measured, linesTo);
}

qsizetype TextDocumentBuilder::appendParagraphPart(QTextCursor& cursor, DocumentTextMap& edits)
{
    if (!m_paragraphText) {
        // A paragraph, a quote or a heading (a list's item starts its pieces in appendUnit).
        const MarkdownBlock& block = *m_current;
        LongUnit unit;
        unit.format = block.kind == MarkdownBlock::Kind::quote ? m_quote : m_paragraph;
        unit.spacing = StatusMarkdownContent::blockSpacing;
        if (block.kind == MarkdownBlock::Kind::heading) {
            unit.blockChar = headingFormat(block.level);
            unit.base = unit.blockChar;
        } else if (block.kind == MarkdownBlock::Kind::quote) {
            unit.base = m_secondaryText;
            unit.isolated = true;
        }
        startPieces(InlineMarkdown::parseText(block.text), std::move(unit), m_next);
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
    const qsizetype window = qMin(size, from + pieceCharacters);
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
        startBlock(cursor, m_longUnit.format, m_longUnit.spacing, m_longUnit.blockChar);
        if (!m_longUnit.marker.isEmpty())
            insertMarker(cursor, m_longUnit.marker, m_secondaryText, m_bullet, m_digits);
        m_paragraphStart = cursor.position();
    } else {
        if (!m_paragraphGoesOn) {
            // The first part's lines go on: no space above, no first-line indent (a list item's
            // marker), and the first part's direction.
            m_paragraphGoesOn = m_longUnit.format;
            m_paragraphGoesOn->setTopMargin(0);
            m_paragraphGoesOn->setTextIndent(0);
            m_paragraphGoesOn->setLayoutDirection(cursor.document()->findBlock(m_paragraphStart).textDirection());
        }
        cursor.insertBlock(*m_paragraphGoesOn, m_longUnit.blockChar);
        // An end of block that stands for no line break is no part of the text.
        if (!m_paragraphAtLineBreak)
            edits.added.append(cursor.position() - 1);
    }
    // A link the part before cut goes on in this one: one link still.
    if (from > 0 && m_paragraphRun < whole.runs.size() && whole.start(m_paragraphRun) < from
        && whole.runs[m_paragraphRun].link >= 0)
        edits.linkGoesOn = true;
    // Text that keeps its own direction beside a marker or a quote bar reads so in every block:
    // each is a paragraph of its own to the layout.
    if (m_longUnit.isolated)
        DocumentWriter::insertInDirection(cursor, whole.sliced(from, end, m_paragraphRun), m_longUnit.base, m_layout,
                                          m_longUnit.direction, &edits);
    else
        DocumentWriter::insert(cursor, whole.sliced(from, end, m_paragraphRun), m_longUnit.base, false, &edits);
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
        // A list goes on with its next item, if it has one (appendUnit let go of it after its last).
        if (!m_longUnit.item)
            m_current.reset();
    }
    return end - from;
}

qsizetype TextDocumentBuilder::appendUnit(QTextCursor& cursor, DocumentTextMap& edits)
{
    // The block is kept until its last item (or part of a long paragraph) is in.
    if (m_currentInParts || m_paragraphText)
        return appendParagraphPart(cursor, edits);
    const MarkdownBlock current = *m_current;
    const MarkdownBlock& block = current;
    m_unitLines = 1;
    const qsizetype item = m_item;
    if (!isList(block) || m_currentStart + ++m_item >= m_next)
        m_current.reset();
    switch (block.kind) {
    case MarkdownBlock::Kind::heading: {
        const QTextCharFormat& base = headingFormat(block.level);
        startBlock(cursor, m_paragraph, StatusMarkdownContent::blockSpacing, base);
        DocumentWriter::insert(cursor, InlineMarkdown::parseText(block.text), base, false, &edits);
        return block.text.size();
    }
    case MarkdownBlock::Kind::paragraph:
        startBlock(cursor, m_paragraph, StatusMarkdownContent::blockSpacing);
        DocumentWriter::insert(cursor, InlineMarkdown::parseText(block.text), QTextCharFormat(), false, &edits);
        return block.text.size();
    case MarkdownBlock::Kind::unorderedList:
    case MarkdownBlock::Kind::orderedList: {
        // The marker on the leading side, then the item's text from a tab stop 7 points
        // further on, where its wrapped lines start too.
        const bool ordered = block.kind == MarkdownBlock::Kind::orderedList;
        const QString text = MarkdownBlockReader::listItem(block.kind, m_lines.at(m_currentStart + item));
        const QString marker = ordered ? QString::number(item + 1) + u'.' : QStringLiteral("\u2022");
        const qreal indent = markerWidth(marker, m_digits) + StatusMarkdownContent::markerGap;
        auto found = m_itemFormats.find(indent);
        if (found == m_itemFormats.end()) {
            QTextBlockFormat format = DocumentWriter::leadingBlock(m_layout, indent);
            format.setTextIndent(-indent);
            format.setTabPositions({DocumentWriter::leadingTab(indent)});
            found = m_itemFormats.emplace(indent, format).first;
        }
        const qreal spacing = item == 0 ? StatusMarkdownContent::blockSpacing : StatusMarkdownContent::itemSpacing;
        if (text.size() > pieceCharacters) {
            // An item longer than a piece goes in pieces, as a long paragraph does.
            LongUnit unit;
            unit.format = found->second;
            unit.spacing = spacing;
            unit.marker = marker;
            unit.isolated = true;
            unit.item = true;
            startPieces(InlineMarkdown::parseText(text), std::move(unit), qMin(m_currentStart + item + 1, m_next));
            return appendParagraphPart(cursor, edits);
        }
        startBlock(cursor, found->second, spacing);
        insertMarker(cursor, marker, m_secondaryText, m_bullet, m_digits);
        DocumentWriter::insertInOwnDirection(cursor, InlineMarkdown::parseText(text), QTextCharFormat(), m_layout,
                                             &edits);
        return text.size();
    }
    case MarkdownBlock::Kind::quote:
        startBlock(cursor, m_quote, StatusMarkdownContent::blockSpacing);
        DocumentWriter::insertInOwnDirection(cursor, InlineMarkdown::parseText(block.text), m_secondaryText,
                                             m_layout, &edits);
        return block.text.size();
    case MarkdownBlock::Kind::table:
        break;
    }
    return 0;
}
