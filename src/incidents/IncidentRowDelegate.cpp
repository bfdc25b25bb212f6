/*
 * Lays out and paints one incident row from its IncidentRowLook. The constructor measures the
 * fonts once, so sizeHint needs only whether the row has a severity name and never measures text.
 * layout places the dot, title, severity badge, date and status badge left to right and mirrors
 * them for right-to-left rows. paint and any caller that needs the rectangles both go through
 * layout. The model pointer is read by both sizeHint and layout.
 */
#include "IncidentRowDelegate.h"

#include "IncidentListModel.h"
#include "MarqueeText.h"
#include "RowPainting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// Inset on the left and right of the row; vMargin is the inset above and below.
constexpr int hMargin = 8;
constexpr int vMargin = 4;
// Gap between the dot, the text column and the status badge.
constexpr int spacing = 12;
constexpr int dotSize = 10;
constexpr int titleHeight = 22;
// Gap between the title and the line under it; lineSpacing separates the severity badge from the
// date on that line.
constexpr int columnSpacing = 2;
constexpr int lineSpacing = 6;

} // namespace

// Badge heights add the vertical insets of their BadgeLook: the severity badge is inset by 2 above
// and below and the status badge by 4, so these heights match what drawBadge fills.
IncidentRowDelegate::IncidentRowDelegate(const IncidentListModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_titleFont(textStyleFont(TextStyle::headline))
    , m_dateFont(textStyleFont(TextStyle::caption))
    , m_statusFont(textStyleFont(TextStyle::caption))
    , m_severityFont(textStyleFont(TextStyle::caption2, true))
    , m_dateHeight(QFontMetrics(m_dateFont).height())
    , m_severityHeight(QFontMetrics(m_severityFont).height() + 2 * 2)
    , m_statusHeight(QFontMetrics(m_statusFont).height() + 2 * 4)
{
}

// With a severity badge the line under the title is as tall as the taller of the badge and the
// date.
int IncidentRowDelegate::lineHeight(bool hasSeverity) const
{
    return hasSeverity ? qMax(m_dateHeight, m_severityHeight) : m_dateHeight;
}

QSize IncidentRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // An invalid index, or a row past the model's count, is sized as a row without severity
    // instead of being read out of range.
    const bool hasSeverity = index.isValid() && index.row() < m_model->rowCount()
        && m_model->itemAt(index.row()).severityName.has_value();
    // Worked example: with a 15-point date height and a 19-point severity badge the column is 22 +
    // 2 + 19 = 43, so the row is 8 + max(10, 43, status height), which is 51 unless the status
    // badge is taller.
    const int column = titleHeight + columnSpacing + lineHeight(hasSeverity);
    // No width of its own: the row takes the list's width and its title gives way.
    return {0, 2 * vMargin + std::max({dotSize, column, m_statusHeight})};
}

// Unlike sizeHint, this reads the model's item at `index.row()` without a check, so the row must
// exist.
IncidentRowDelegate::Layout IncidentRowDelegate::layout(const QModelIndex& index, const QRect& rect,
                                                        const QWidget* widget, Qt::LayoutDirection direction) const
{
    Layout out;
    out.look = IncidentRowLook::of(m_model->itemAt(index.row()));
    const QRect inner = rect.adjusted(hMargin, vMargin, -hMargin, -vMargin);

    // The dot and the status badge are centred on the full row's height. The badge's right edge
    // sits on inner.right(), and the + 1 is needed because QRect::right() is left + width - 1.
    out.dot = RowPainting::centredIn(rect, inner.left(), {dotSize, dotSize});
    const QSize statusSize = out.look.statusBadge(widget).size(m_statusFont);
    out.statusBadge = RowPainting::centredIn(rect, inner.right() + 1 - statusSize.width(), statusSize);

    const int left = out.dot.right() + 1 + spacing;
    // Clamped at zero so that on a very narrow row the title and the line get an empty width
    // instead of a negative one.
    const int width = qMax(0, out.statusBadge.left() - spacing - left);
    const std::optional<BadgeLook> severity = out.look.severityBadge(widget);
    const int line = lineHeight(severity.has_value());
    // The title and the line below it are centred together as one block, and the title takes the
    // top of it.
    const QRect column = RowPainting::centredIn(rect, left, {width, titleHeight + columnSpacing + line});
    out.title = QRect(left, column.top(), width, titleHeight);
    // The text is fitted to the title's width here, so paint draws the cut text without measuring
    // it again.
    out.shownTitle = MarqueeText::shownText(out.look.title, QFontMetrics(m_titleFont), width);

    const QRect band(left, out.title.bottom() + 1 + columnSpacing, width, line);
    int x = left;
    if (severity) {
        // The severity is the service's own word: one wider than the line is cut to it.
        QSize size = severity->size(m_severityFont);
        // Only the width is clipped, so an over-long severity badge ends at the column's edge and
        // leaves the date no room.
        size.setWidth(qMin(size.width(), width));
        out.severityBadge = RowPainting::centredIn(band, x, size);
        x = out.severityBadge->right() + 1 + lineSpacing;
    }
    // The date takes whatever is left of the line after the badge, or nothing when the badge used
    // it all.
    out.date = RowPainting::centredIn(band, x, {qMax(0, band.right() + 1 - x), m_dateHeight});

    // Everything is placed left to right first, then each rectangle is mirrored across the row.
    // The optional badge is mirrored on its own because the loop only takes plain rectangles.
    if (direction == Qt::RightToLeft) {
        for (QRect* part : {&out.dot, &out.title, &out.date, &out.statusBadge})
            *part = QStyle::visualRect(direction, rect, *part);
        if (out.severityBadge)
            out.severityBadge = QStyle::visualRect(direction, rect, *out.severityBadge);
    }
    return out;
}

// The colours come from RowPainting, which gives a selected row's texts the palette's
// HighlightedText and lays its badges on the row's own base, so they read on any highlight.
void IncidentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The background goes first so every part below is drawn over it.
    RowPainting::drawBackground(painter, option);
    const QWidget* widget = option.widget;

    const Layout parts = layout(index, option.rect, widget, option.direction);
    // save and restore keep the antialiasing, the empty pen and the brush from reaching the text
    // and badges drawn after the dot.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(RowPainting::symbolColour(parts.look.statusTint, option));
    painter->drawEllipse(QRectF(parts.dot));
    painter->restore();

    RowPainting::drawLine(painter, parts.title, parts.shownTitle, m_titleFont, RowPainting::textColour(option),
                          option.direction);
    // The badge look is built again from the row's look. layout placed a rectangle only when that
    // look had a severity label, so dereferencing it here is covered.
    if (parts.severityBadge)
        RowPainting::drawBadge(painter, *parts.look.severityBadge(widget), *parts.severityBadge, m_severityFont, option);
    RowPainting::drawLine(painter, parts.date, parts.look.createdDate, m_dateFont, RowPainting::secondaryColour(option),
                          option.direction);
    RowPainting::drawBadge(painter, parts.look.statusBadge(widget), parts.statusBadge, m_statusFont, option);
    RowPainting::drawFocusFrame(painter, option);
}
