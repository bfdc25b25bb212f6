/*
 * Decides how a status page row looks and where its pieces go, for a delegate to paint. style()
 * maps a status to a symbol, a tint and a word. badge() turns that style into a badge description,
 * and geometry() lays out the symbol column, the name and the badge inside a row rectangle. Both
 * badge() and geometry() size the badge with the same badgeFont(), so the measured width matches
 * the painted one.
 */
#include "StatusPageRow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

using PageStatus = StatusPage::StatusPageStatus;

namespace {

constexpr int hMargin = 12;
constexpr int vMargin = 4;
constexpr int spacing = 12;
constexpr int symbolColumn = 28;

int badgeHeight()
{
    // The 6 px is the badge's vertical inset of 3 on each side. For example, a font height of 14
    // gives a badge height of 20.
    return QFontMetrics(StatusPageRow::badgeFont()).height() + 6;
}

} // namespace

QFont StatusPageRow::badgeFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

StatusPageRow::Style StatusPageRow::style(PageStatus status)
{
    switch (status) {
    case PageStatus::operational:
        return {{QStringLiteral("checkmark.circle.fill"), Tint::green}, QStringLiteral("Operational")};
    case PageStatus::degraded:
        return {{QStringLiteral("exclamationmark.triangle.fill"), Tint::yellow}, QStringLiteral("Degraded")};
    case PageStatus::down:
        return {{QStringLiteral("xmark.octagon.fill"), Tint::red}, QStringLiteral("Down")};
    case PageStatus::maintenance:
        return {{QStringLiteral("wrench.and.screwdriver"), Tint::blue}, QStringLiteral("Maintenance")};
    // Unknown, and any value outside the listed cases, reaches the grey question-mark style below.
    case PageStatus::unknown:
        break;
    }
    return {{QStringLiteral("questionmark.circle"), Tint::gray}, QStringLiteral("Unknown")};
}

QString StatusPageRow::accessibleText(const StatusPage& page)
{
    return page.name + QStringLiteral(", ") + style(page.status).badgeWord;
}

QFont StatusPageRow::nameFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    return font;
}

BadgeLook StatusPageRow::badge(const Style& style, const QWidget* widget)
{
    BadgeLook b;
    b.text = style.badgeWord;
    if (widget)
        b.colour = tintColor(style.symbol.tint, widget);
    b.backgroundOpacity = 0.15;
    b.hInset = 8;
    b.vInset = 3;
    // Half the badge height rounds the ends into a full capsule. For example, a height of 20 gives
    // a radius of 10.
    b.cornerRadius = badgeHeight() / 2;
    return b;
}

int StatusPageRow::height()
{
    const int name = QFontMetrics(nameFont()).height() + 4;
    // For example, a name font height of 17 gives 21 and a badge height of 20, so the 22 px symbol
    // wins and the row is 8 + 22 = 30.
    return 2 * vMargin + std::max({symbolSize, name, badgeHeight()});
}

StatusPageRow::Geometry StatusPageRow::geometry(const QRect& row, const Style& style, Qt::LayoutDirection direction)
{
    Geometry g;
    const QRect content = row.adjusted(hMargin, vMargin, -hMargin, -vMargin);
    g.symbol = QRect(content.left(), content.top(), symbolColumn, content.height());
    // The badge is measured without a widget, since only its size is needed here.
    const QSize badgeSize = badge(style).size(badgeFont());
    g.badge = QRect(content.right() + 1 - badgeSize.width(), content.top() + (content.height() - badgeSize.height()) / 2,
                    badgeSize.width(), badgeSize.height());
    const int nameLeft = g.symbol.right() + 1 + spacing;
    const int nameHeight = QFontMetrics(nameFont()).height() + 4;
    // For example, a 300×30 row at x 0 and an 80 px badge give a symbol at 12..39, a badge at
    // 208..287, and a name from 52 with width 208 − 12 − 52 = 144. The width is clamped at 0 when
    // the badge crowds the name out.
    g.name = QRect(nameLeft, content.top() + (content.height() - nameHeight) / 2,
                   std::max(0, g.badge.left() - spacing - nameLeft), nameHeight);
    if (direction == Qt::RightToLeft) {
        // Each piece is mirrored within the whole row, so the margins stay equal on both sides.
        for (QRect* part : {&g.symbol, &g.name, &g.badge})
            *part = QStyle::visualRect(direction, row, *part);
    }
    return g;
}
