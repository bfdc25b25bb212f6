#include "StatusMarkdownContent.h"

#include "ExternalLink.h"
#include "InlineMarkdown.h"
#include "SystemColor.h"
#include "TextFormat.h"
#include "TextStyle.h"
#include "Tint.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool startsWithBullet(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1String("- ")) || trimmed.startsWith(QLatin1String("* "))
        || trimmed.startsWith(QLatin1String("+ "));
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

bool MarkdownBlock::isTableDelimiterCell(const QString& cell)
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

QStringList StatusMarkdownContent::splitLines(const QString& source)
{
    QString text = source;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text.at(i))) {
            lines << text.mid(start, i - start);
            start = i + 1;
        }
    }
    lines << text.mid(start);
    return lines;
}

QList<MarkdownBlock> StatusMarkdownContent::parseBlocks(const QString& source)
{
    const QStringList lines = splitLines(source);
    const qsizetype count = lines.size();
    QList<MarkdownBlock> blocks;
    qsizetype i = 0;
    while (i < count) {
        const QString t = trimBlanks(lines.at(i));
        if (t.isEmpty()) {
            ++i;
            continue;
        }
        if (const auto table = parseTable(i, lines)) {
            blocks << table->table;
            i = table->nextLine;
            continue;
        }
        if (const auto heading = parseHeading(t)) {
            blocks << *heading;
            ++i;
            continue;
        }
        if (t.startsWith(u'>')) {
            blocks << MarkdownBlock::quote(trimBlanks(t.mid(1)));
            ++i;
            continue;
        }
        if (startsWithBullet(t)) {
            QStringList items;
            while (i < count) {
                const QString item = trimBlanks(lines.at(i));
                if (!startsWithBullet(item))
                    break;
                items << item.mid(2);
                ++i;
            }
            blocks << MarkdownBlock::unorderedList(items);
            continue;
        }
        if (parseOrderedListItem(t)) {
            QStringList items;
            while (i < count) {
                const auto item = parseOrderedListItem(trimBlanks(lines.at(i)));
                if (!item)
                    break;
                items << *item;
                ++i;
            }
            blocks << MarkdownBlock::orderedList(items);
            continue;
        }
        QStringList paragraph{lines.at(i)};
        ++i;
        while (i < count) {
            const QString next = trimBlanks(lines.at(i));
            if (next.isEmpty() || parseHeading(next) || next.startsWith(u'>') || startsWithBullet(next)
                || parseOrderedListItem(next) || parseTable(i, lines))
                break;
            paragraph << lines.at(i);
            ++i;
        }
        blocks << MarkdownBlock::paragraph(paragraph.join(u'\n'));
    }
    return blocks;
}

std::optional<StatusMarkdownContent::TableMatch> StatusMarkdownContent::parseTable(qsizetype index,
                                                                                   const QStringList& lines)
{
    if (index < 0 || index + 1 >= lines.size())
        return std::nullopt;
    if (!lines.at(index).contains(u'|'))
        return std::nullopt;
    for (const QString& cell : splitTableCells(lines.at(index + 1))) {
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

QStringList StatusMarkdownContent::splitTableCells(const QString& line)
{
    QString rest = trimBlanks(line);
    qsizetype start = 0;
    while (start < rest.size() && rest.at(start) == u'|')
        ++start;
    qsizetype end = rest.size();
    while (end > start && rest.at(end - 1) == u'|')
        --end;
    rest = rest.mid(start, end - start);
    QStringList cells;
    for (const QString& piece : rest.split(u'|', Qt::KeepEmptyParts))
        cells << trimBlanks(piece);
    return cells;
}

std::optional<MarkdownBlock> StatusMarkdownContent::parseHeading(const QString& trimmed)
{
    qsizetype n = 0;
    while (n < trimmed.size() && trimmed.at(n) == u'#')
        ++n;
    if (n < 1 || n > 6 || n >= trimmed.size() || trimmed.at(n) != u' ')
        return std::nullopt;
    return MarkdownBlock::heading(int(n), trimBlanks(trimmed.mid(n + 1)));
}

std::optional<QString> StatusMarkdownContent::parseOrderedListItem(const QString& trimmed)
{
    static const QRegularExpression number(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const qsizetype dot = trimmed.indexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    const QString digits = trimmed.left(dot);
    bool fits = false;
    if (!number.match(digits).hasMatch())
        return std::nullopt;
    digits.toLongLong(&fits);
    if (!fits)
        return std::nullopt;
    if (dot + 1 >= trimmed.size() || trimmed.at(dot + 1) != u' ')
        return std::nullopt;
    return trimmed.mid(dot + 2);
}

StatusMarkdownContent::StatusMarkdownContent(const QString& source, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    setSource(source);
}

void StatusMarkdownContent::setSource(const QString& source)
{
    m_source = source;
    rebuild();
}

bool StatusMarkdownContent::openLink(const QString& href)
{
    const QUrl url(href, QUrl::StrictMode);
    if (!InlineMarkdown::isOpenableLink(url))
        return false;
    if (ExternalLink::isWebAddress(url))
        return ExternalLink::open(url);
    return QDesktopServices::openUrl(url);
}

void StatusMarkdownContent::rebuild()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_blocks = parseBlocks(m_source);
    for (const MarkdownBlock& block : m_blocks)
        m_layout->addWidget(blockView(block));
    updateGeometry();
}

QLabel* StatusMarkdownContent::inlineLabel(const QString& text, QWidget* parent, bool wrap)
{
    const QList<InlineRun> runs = InlineMarkdown::parse(text);
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("markdownText"));
    label->setTextFormat(Qt::RichText);
    label->setText(InlineMarkdown::toHtml(runs));
    label->setAccessibleName(InlineMarkdown::plainText(runs));
    label->setWordWrap(wrap);
    // A wrapping label would otherwise be at least as wide as its longest word: an unbroken address
    // would widen the whole screen past its edge. It is cut at the label's edge instead (and can
    // still be selected and copied whole).
    if (wrap)
        label->setMinimumWidth(1);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    connect(label, &QLabel::linkActivated, label, [](const QString& href) { openLink(href); });
    return label;
}

QWidget* StatusMarkdownContent::blockView(const MarkdownBlock& block)
{
    switch (block.kind) {
    case MarkdownBlock::Kind::heading: {
        QLabel* label = inlineLabel(block.text, this);
        label->setObjectName(QStringLiteral("markdownHeading"));
        QFont font = textStyleFont(block.level == 1 ? TextStyle::title3 : TextStyle::headline);
        if (block.level == 1)
            font.setWeight(QFont::DemiBold);
        label->setFont(font);
        return label;
    }
    case MarkdownBlock::Kind::paragraph:
        return inlineLabel(block.text, this);
    case MarkdownBlock::Kind::unorderedList:
        return listView(block.items, false);
    case MarkdownBlock::Kind::orderedList:
        return listView(block.items, true);
    case MarkdownBlock::Kind::quote:
        return quoteView(block.text);
    case MarkdownBlock::Kind::table:
        break;
    }
    return tableView(block);
}

QWidget* StatusMarkdownContent::listView(const QStringList& items, bool ordered)
{
    auto* list = new QWidget(this);
    list->setObjectName(ordered ? QStringLiteral("markdownOrderedList") : QStringLiteral("markdownBulletList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    for (qsizetype k = 0; k < items.size(); ++k) {
        auto* row = new QHBoxLayout;
        row->setSpacing(7);
        auto* marker = new QLabel(ordered ? QString::number(k + 1) + u'.' : QStringLiteral("\u2022"), list);
        marker->setObjectName(QStringLiteral("marker"));
        marker->setTextFormat(Qt::PlainText);
        marker->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        setTextColour(marker, SystemColor::secondary());
        row->addWidget(marker, 0, Qt::AlignTop);
        row->addWidget(inlineLabel(items.at(k), list), 1);
        column->addLayout(row);
    }
    return list;
}

QWidget* StatusMarkdownContent::quoteView(const QString& text)
{
    auto* quote = new QWidget(this);
    quote->setObjectName(QStringLiteral("markdownQuote"));
    auto* row = new QHBoxLayout(quote);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* bar = new QFrame(quote);
    bar->setObjectName(QStringLiteral("quoteBar"));
    bar->setFixedWidth(3);
    bar->setAutoFillBackground(true);
    QColor barColour = SystemColor::secondary();
    barColour.setAlphaF(barColour.alphaF() * 0.45f);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, barColour);
    bar->setPalette(palette);
    row->addWidget(bar);
    QLabel* label = inlineLabel(text, quote);
    setTextColour(label, SystemColor::secondary());
    row->addWidget(label, 1);
    return quote;
}

QWidget* StatusMarkdownContent::tableView(const MarkdownBlock& block)
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("markdownTable"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* grid = new QWidget(scroll);
    grid->setAutoFillBackground(false);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(7);
    const qsizetype columns = block.headers.size();
    QFont headerFont = textStyleFont(TextStyle::caption);
    headerFont.setWeight(QFont::DemiBold);
    for (qsizetype c = 0; c < columns; ++c) {
        QLabel* header = inlineLabel(block.headers.at(c), grid, false);
        header->setObjectName(QStringLiteral("tableHeader"));
        header->setFont(headerFont);
        setTextColour(header, SystemColor::secondary());
        layout->addWidget(header, 0, int(c), Qt::AlignLeading | Qt::AlignTop);
    }
    auto* divider = new QFrame(grid);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider, 1, 0, 1, int(qMax<qsizetype>(1, columns)));
    const QFont cellFont = textStyleFont(TextStyle::subheadline);
    for (qsizetype r = 0; r < block.rows.size(); ++r) {
        const QStringList& cells = block.rows.at(r);
        for (qsizetype c = 0; c < columns; ++c) {
            QLabel* cell = inlineLabel(c < cells.size() ? cells.at(c) : QString(), grid, false);
            cell->setObjectName(QStringLiteral("tableCell"));
            cell->setFont(cellFont);
            layout->addWidget(cell, int(r) + 2, int(c), Qt::AlignLeading | Qt::AlignTop);
        }
    }
    layout->setColumnStretch(int(qMax<qsizetype>(1, columns)), 1);
    scroll->setWidget(grid);
    // setWidget() makes the grid paint its own background; the table shows on its container's.
    grid->setAutoFillBackground(false);
    scroll->setMinimumHeight(grid->sizeHint().height());
    return scroll;
}
