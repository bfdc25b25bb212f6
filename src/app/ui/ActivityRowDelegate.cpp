/*
 * Lays out and paints one activity row: a symbol on the leading side, with a title line and a
 * smaller caption under it. geometry() computes the three rectangles for left-to-right and mirrors
 * them for right-to-left. paint() reads the whole row through rowRole and draws everything through
 * RowPainting. The row height is derived from the same fonts, so sizeHint() and paint() agree.
 */
#include "ActivityRowDelegate.h"

#include "RowPainting.h"
#include "TextStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int symbolColumn = 16;
constexpr int spacing = 8;
constexpr int lineSpacing = 1;

} // namespace

QFont ActivityRowDelegate::titleFont()
{
    return QApplication::font();
}

QFont ActivityRowDelegate::captionFont()
{
    return scaledFont(QApplication::font(), 0.85);
}

int ActivityRowDelegate::symbolSize()
{
    // The symbol is 2 px shorter than the title font's line height.
    return QFontMetrics(titleFont()).height() - 2;
}

int ActivityRowDelegate::rowHeight()
{
    // For example, a title line of 17, a caption of 14 and a rowGap of 6 give 17 + 2 + 1 + 14 + 6
    // = 40 px.
    return QFontMetrics(titleFont()).height() + 2 + lineSpacing + QFontMetrics(captionFont()).height() + rowGap;
}

ActivityRowDelegate::Geometry ActivityRowDelegate::geometry(const QRect& row, Qt::LayoutDirection direction)
{
    Geometry g;
    const int titleHeight = QFontMetrics(titleFont()).height() + 2;
    const int size = symbolSize();
    // The symbol sits beside the title's line, centred in its column.
    g.symbol = QRect(row.left() + (symbolColumn - size) / 2, row.top() + (titleHeight - size) / 2, size, size);
    const int textLeft = row.left() + symbolColumn + spacing;
    // QRect's right() is inclusive, hence the +1; a row narrower than the symbol column gets width
    // 0, never a negative width.
    const int textWidth = std::max(0, row.right() + 1 - textLeft);
    g.title = QRect(textLeft, row.top(), textWidth, titleHeight);
    g.caption = QRect(textLeft, g.title.bottom() + 1 + lineSpacing, textWidth, QFontMetrics(captionFont()).height());
    // The left-to-right rectangles are mirrored within the row, so the symbol ends up on the
    // right.
    if (direction == Qt::RightToLeft) {
        for (QRect* part : {&g.symbol, &g.title, &g.caption})
            *part = RowPainting::visual(direction, row, *part);
    }
    return g;
}

QString ActivityRowDelegate::accessibleText(const StatusPageOverviewView::ActivityRow& row)
{
    // A screen reader hears the title and the caption as a single "title, caption" phrase.
    return row.title + QStringLiteral(", ") + row.caption;
}

// The colours come from RowPainting, which would give a selected row's texts the palette's
// HighlightedText; activity rows are never selected, as they open nothing.
void ActivityRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto row = index.data(rowRole).value<StatusPageOverviewView::ActivityRow>();
    QStyleOptionViewItem background = option;
    // The background stops rowGap short of the bottom, which leaves the gap between rows; its text
    // is cleared because the title and caption are drawn below in their own fonts.
    background.rect.setBottom(background.rect.bottom() - rowGap);
    background.text.clear();
    RowPainting::drawBackground(painter, background);

    const Geometry g = geometry(option.rect, option.direction);
    RowPainting::drawSymbol(painter, g.symbol, row.symbol, symbolSize(), option);
    RowPainting::drawLine(painter, g.title, row.title, titleFont(), RowPainting::textColour(option), option.direction);
    RowPainting::drawLine(painter, g.caption, row.caption, captionFont(), RowPainting::secondaryColour(option),
                          option.direction);
}

QSize ActivityRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Width 0 leaves the row's width to the view; only the height comes from the fonts.
    return {0, rowHeight()};
}
