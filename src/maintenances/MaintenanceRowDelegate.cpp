/*
 * Lays out and paints a maintenance row from its MaintenanceRowLook, with no child widgets.
 * sizeHint reads only whether the row's window has a planned start. layout places the dot and the
 * chevron at the inner edges, centres the title-over-badge column between them, and mirrors every
 * part for right-to-left. paint draws each part in that layout with RowPainting's colours. Rows
 * are looked up by index row in the model given at construction.
 */
#include "MaintenanceRowDelegate.h"

#include "MaintenanceListModel.h"
#include "MarqueeText.h"
#include "RowPainting.h"
#include "SymbolIcon.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// These are the same margins, spacings and dot, chevron and marquee sizes that MaintenanceRow's
// layouts use, so both forms of the row take the same shape.
constexpr int hMargin = 8;
constexpr int vMargin = 4;
constexpr int spacing = 12;
constexpr int dotSize = 10;
constexpr int chevronSize = 12;
constexpr int titleHeight = 22;
constexpr int columnSpacing = 2;
constexpr int lineSpacing = 6;

} // namespace

MaintenanceRowDelegate::MaintenanceRowDelegate(const MaintenanceListModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_titleFont(textStyleFont(TextStyle::headline))
    , m_dateFont(textStyleFont(TextStyle::caption))
    , m_badgeFont(textStyleFont(TextStyle::caption2, true))
    , m_dateHeight(QFontMetrics(m_dateFont).height())
    , m_badgeHeight(QFontMetrics(m_badgeFont).height() + 2 * 2)
{
}

int MaintenanceRowDelegate::lineHeight(bool hasDate) const
{
    // With a date, the second line is as tall as the taller of badge and date; without one, the
    // badge alone sets it.
    return hasDate ? qMax(m_badgeHeight, m_dateHeight) : m_badgeHeight;
}

QSize MaintenanceRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // An index outside the model counts as having no date, so it still gets a height rather than
    // reading past the list.
    const bool hasDate = index.isValid() && index.row() < m_model->rowCount()
        && m_model->itemAt(index.row()).scheduledFor.has_value();
    // For example, with a badge height of 18 and a date height of 16, the column is 22 + 2 + 18 =
    // 42, and the row is 2 * 4 + max(10, 42, 12) = 50.
    const int column = titleHeight + columnSpacing + lineHeight(hasDate);
    // No width of its own: the row takes the list's width and a long title gives way.
    return {0, 2 * vMargin + std::max({dotSize, column, chevronSize})};
}

MaintenanceRowDelegate::Layout MaintenanceRowDelegate::layout(const QModelIndex& index, const QRect& rect,
                                                              const QWidget* widget,
                                                              Qt::LayoutDirection direction) const
{
    Layout out;
    out.look = MaintenanceRowLook::of(m_model->itemAt(index.row()));
    const QRect inner = rect.adjusted(hMargin, vMargin, -hMargin, -vMargin);

    out.dot = RowPainting::centredIn(rect, inner.left(), {dotSize, dotSize});
    // inner.right() is the last pixel column, so adding 1 and subtracting 12 puts the chevron
    // flush against the right margin.
    out.chevron = RowPainting::centredIn(rect, inner.right() + 1 - chevronSize, {chevronSize, chevronSize});

    const int left = out.dot.right() + 1 + spacing;
    // qMax keeps a row narrower than the dot, the chevron and their spacings from getting a
    // negative column width.
    const int width = qMax(0, out.chevron.left() - spacing - left);
    const int line = lineHeight(out.look.scheduledDate.has_value());
    // The whole column, title plus second line, is centred vertically in the full row rect, not
    // just its inner part.
    const QRect column = RowPainting::centredIn(rect, left, {width, titleHeight + columnSpacing + line});
    out.title = QRect(left, column.top(), width, titleHeight);
    // The title is cut to the column's width once here, so paint draws that text without measuring
    // it again.
    out.shownTitle = MarqueeText::shownText(out.look.title, QFontMetrics(m_titleFont), width);

    const QRect band(left, out.title.bottom() + 1 + columnSpacing, width, line);
    out.statusBadge = RowPainting::centredIn(band, left, out.look.statusBadge(widget).size(m_badgeFont));
    if (out.look.scheduledDate) {
        const int x = out.statusBadge.right() + 1 + lineSpacing;
        // The date starts 6 pixels after the badge and takes whatever is left of the band, or zero
        // width if nothing is left.
        out.date = RowPainting::centredIn(band, x, {qMax(0, band.right() + 1 - x), m_dateHeight});
    }

    // Parts are placed left to right, then mirrored across rect, so a right-to-left row has the
    // dot on the right and the chevron on the left. The text itself is not reversed.
    if (direction == Qt::RightToLeft) {
        for (QRect* part : {&out.dot, &out.title, &out.statusBadge, &out.chevron})
            *part = QStyle::visualRect(direction, rect, *part);
        if (out.date)
            out.date = QStyle::visualRect(direction, rect, *out.date);
    }
    return out;
}

// The colours come from RowPainting, which gives a selected row's texts the palette's
// HighlightedText and lays its badges on the row's own base, so they read on any highlight.
void MaintenanceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // The background goes first, so every part is drawn over the selection or hover fill.
    RowPainting::drawBackground(painter, option);
    const QWidget* widget = option.widget;

    const Layout parts = layout(index, option.rect, widget, option.direction);
    // Save and restore keep the antialiasing, empty pen and status brush from reaching the
    // RowPainting calls that follow.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(RowPainting::symbolColour(parts.look.statusTint, option));
    painter->drawEllipse(QRectF(parts.dot));
    painter->restore();

    RowPainting::drawLine(painter, parts.title, parts.shownTitle, m_titleFont, RowPainting::textColour(option),
                          option.direction);
    RowPainting::drawBadge(painter, parts.look.statusBadge(widget), parts.statusBadge, m_badgeFont, option);
    if (parts.date)
        RowPainting::drawLine(painter, *parts.date, *parts.look.scheduledDate, m_dateFont,
                              RowPainting::secondaryColour(option), option.direction);
    RowPainting::drawSymbol(painter, parts.chevron, {chevronSymbol(option.direction), Tint::secondary}, chevronSize,
                            option);
    // The focus frame is drawn last, so it lies over every part.
    RowPainting::drawFocusFrame(painter, option);
}

QString MaintenanceRowDelegate::chevronSymbol(Qt::LayoutDirection direction)
{
    // The chevron points the way the screen opens: to the reading direction's end.
    return SymbolIcon::forDirection(QStringLiteral("chevron.right"), direction);
}
