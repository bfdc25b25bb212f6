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

#include <map>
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
            const unsigned style = parsed.runs[r].style;
            const unsigned key = unsigned(baseKind) * 16 + (style & 15u);
            auto found = m_metrics.find(key);
            if (found == m_metrics.end()) {
                InlineRun styleOnly{QString(), style, QString()};
                found = m_metrics.emplace(key, Metrics{QFontMetricsF(DocumentWriter::format(styleOnly, base).font()), {}})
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

} // namespace

TableDocumentBuilder::Table TableDocumentBuilder::build(const MarkdownBlock& block, const QFont& font,
                                                        Qt::LayoutDirection layout)
{
    // Each row is one line of the document, its cells apart at tab stops: a row holds the cells the
    // source wrote (cut to the header's), and a short row's missing cells are simply not there, as
    // empty cells would show nothing. The column count is bounded too, so a row costs at most
    // StatusMarkdownContent::maxTableColumns cells however wide a header the source writes.
    const qsizetype columns
        = qMin<qsizetype>(qMax<qsizetype>(1, block.headers.size()), StatusMarkdownContent::maxTableColumns);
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
        QList<QTextOption::Tab> tabs;
    qreal gridWidth = 0;
    for (qsizetype c = 0; c < columns; ++c) {
        if (c > 0) {
            gridWidth += StatusMarkdownContent::columnGap;
            tabs.append(DocumentWriter::leadingTab(gridWidth));
        }
        gridWidth += widths[size_t(c)];
    }

    QTextDocument* document = DocumentWriter::newDocument(font, QTextOption::NoWrap);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // A row has the tab stops of the cells it holds, no more: laying a row out reads all of its
    // stops, and a short row under a wide header would cost the header's width. The formats are
    // made once for each number of cells.
    std::map<std::pair<qsizetype, qreal>, QTextBlockFormat> rowFormats;
    const auto rowFormat = [&](qsizetype cells, qreal topMargin) -> const QTextBlockFormat& {
        auto found = rowFormats.find({cells, topMargin});
        if (found == rowFormats.end()) {
            QTextBlockFormat format = DocumentWriter::leadingBlock(layout);
            format.setTabPositions(tabs.mid(0, qMax<qsizetype>(0, cells - 1)));
            format.setTopMargin(topMargin);
            found = rowFormats.emplace(std::pair(cells, topMargin), format).first;
        }
        return found->second;
    };
    DocumentTextMap edits; // what the document holds for the layout only: see DocumentWriter::insert
    const auto insertRow = [&](const QList<InlineText>& cells, const QTextCharFormat& base) {
        const QString tab(u'\t');
        for (qsizetype c = 0; c < cells.size(); ++c)
            DocumentWriter::insertInOwnDirection(cursor, cells.at(c), base, layout, &edits, true, c > 0 ? tab : QString());
    };
    cursor.setBlockFormat(rowFormat(header.size(), StatusMarkdownContent::tableEdge));
    cursor.setBlockCharFormat(headerFormat);
    insertRow(header, headerFormat);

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

    for (const QList<InlineText>& row : rows) {
        cursor.insertBlock(rowFormat(row.size(), StatusMarkdownContent::rowSpacing), cellFormat);
        insertRow(row, cellFormat);
    }
    QTextBlockFormat last = cursor.blockFormat();
    last.setBottomMargin(StatusMarkdownContent::tableEdge);
    cursor.setBlockFormat(last);
    cursor.endEditBlock();

    return {document, gridWidth, std::move(edits)};
}
