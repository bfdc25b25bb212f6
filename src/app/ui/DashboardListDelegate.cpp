/*
 * Builds the three kinds of rows the dashboard list holds, then paints and sizes each one from the
 * Row stored under rowRole. Summary rows are not painted here, and their height comes from the
 * widget the view places over them. The header is one line of secondary text inside fixed margins.
 * Page rows take their style, geometry, symbol, name and badge from StatusPageRow and draw them
 * through RowPainting.
 */
#include "DashboardListDelegate.h"

#include "RowPainting.h"
#include "StatusPageRow.h"
#include "TextStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int headerHMargin = 16;
constexpr int headerTop = 8;
constexpr int headerBottom = 4;
// The summary row's height before its widget exists; it matches the minimum height the summary
// widget sets on itself.
constexpr int summaryMinimumHeight = 54 + 20;

} // namespace

DashboardListDelegate::Row DashboardListDelegate::summaryRow(const QString& text)
{
    // The key is what the keyed model matches rows by, so a list has one summary row and one
    // header row, and page rows are told apart by id.
    return {Row::Kind::summary, QStringLiteral("summary"), {}, text};
}

DashboardListDelegate::Row DashboardListDelegate::headerRow()
{
    return {Row::Kind::header, QStringLiteral("header"), {}, {}};
}

DashboardListDelegate::Row DashboardListDelegate::pageRow(const StatusPage& page)
{
    // The "page:" prefix keeps a page whose id is "summary" or "header" from matching those rows;
    // DashboardListModel::rowOfPage builds the same key.
    return {Row::Kind::page, QStringLiteral("page:") + page.id, page, {}};
}

QString DashboardListDelegate::headerText()
{
    return QStringLiteral("Status Pages");
}

QFont DashboardListDelegate::headerFont()
{
    QFont font = scaledFont(QApplication::font(), 0.9);
    font.setWeight(QFont::DemiBold);
    return font;
}

int DashboardListDelegate::headerHeight()
{
    // Top margin, plus one line of the header font, plus bottom margin; paint uses the same
    // margins, so the text fills exactly that band.
    return headerTop + QFontMetrics(headerFont()).height() + headerBottom;
}

// The colours come from RowPainting, which gives a selected row's texts the palette's
// HighlightedText and lays its badges on the row's own base, so they read on any highlight.
void DashboardListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A missing value yields a default Row, and a default Row's kind is page.
    const auto row = index.data(rowRole).value<Row>();
    const QWidget* widget = option.widget;
    switch (row.kind) {
    case Row::Kind::summary:
        return; // its own widget draws it
    case Row::Kind::header:
        RowPainting::drawLine(painter, option.rect.adjusted(headerHMargin, headerTop, -headerHMargin, -headerBottom),
                              headerText(), headerFont(), RowPainting::secondaryColour(widget), option.direction);
        return;
    case Row::Kind::page:
        break;
    }
    // A copy with its text cleared, so the background pass draws the row's background and
    // selection but not the display text under the painted name.
    QStyleOptionViewItem background = option;
    background.text.clear();
    RowPainting::drawBackground(painter, background);

    const StatusPageRow::Style style = StatusPageRow::style(row.page.status);
    const StatusPageRow::Geometry g = StatusPageRow::geometry(option.rect, style, option.direction);
    RowPainting::drawSymbol(painter, g.symbol, style.symbol, StatusPageRow::symbolSize, option);
    RowPainting::drawLine(painter, g.name, row.page.name, StatusPageRow::nameFont(), RowPainting::textColour(option),
                          option.direction);
    RowPainting::drawBadge(painter, StatusPageRow::badge(style, widget), g.badge, StatusPageRow::badgeFont(), option);
    RowPainting::drawFocusFrame(painter, option);
}

QSize DashboardListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto row = index.data(rowRole).value<Row>();
    switch (row.kind) {
    case Row::Kind::summary: {
        // The summary's details wrap, so its height follows the list's width.
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const QWidget* summary = view ? view->indexWidget(index) : nullptr;
        if (!summary)
            return {0, summaryMinimumHeight};
        // Asks the widget how tall it is at the viewport's width, then takes the largest of that,
        // its minimum height and its minimum size hint, so the row never cuts the wrapped details.
        const int forWidth = summary->heightForWidth(view->viewport()->width());
        return {0, std::max({forWidth, summary->minimumHeight(), summary->minimumSizeHint().height()})};
    }
    case Row::Kind::header:
        return {0, headerHeight()};
    case Row::Kind::page:
        break;
    }
    // Width 0 leaves the width to the list; every page row has StatusPageRow's fixed height.
    return {0, StatusPageRow::height()};
}
