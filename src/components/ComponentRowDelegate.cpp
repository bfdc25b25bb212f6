/*
 * Computes and paints the rows of the Components tab's list. The static helpers work from a
 * component alone: look() picks the symbol, badge text and tint, badge() and the font functions
 * give the badge's metrics, and geometry() places symbol, name, description and badge inside a row
 * rectangle. paint() reads the row from rowRole and either draws a header's title at the bottom of
 * its box in the secondary colour, or draws background, symbol, texts, badge and focus frame at
 * the places geometry() returns. sizeHint() gives only a height, from headerHeight() or
 * rowHeight(), so measuring and painting share the same fonts and constants.
 */
#include "ComponentRowDelegate.h"

#include "ComponentSection.h"
#include "ComponentStatusLook.h"
#include "MarqueeText.h"
#include "RowPainting.h"
#include "TextStyle.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Shared by rowHeight(), geometry() and badgeHeight(), so a change to one of these moves both the
// size of a row and where its pieces are drawn.
constexpr int hMargin = 8;
constexpr int vMargin = 6;
constexpr int spacing = 10;
constexpr int symbolSize = 20;
constexpr int nameHeight = 22;
constexpr int badgeVInset = 3;
constexpr int headerSpaceAbove = 12;

// One line of the badge font plus the inset above and below; badge() also halves it for the corner
// radius, which makes the capsule round at both ends.
int badgeHeight()
{
    return QFontMetrics(ComponentRowDelegate::badgeFont()).height() + 2 * badgeVInset;
}

} // namespace

QFont ComponentRowDelegate::badgeFont()
{
    QFont font = textStyleFont(TextStyle::caption);
    font.setWeight(QFont::Medium);
    return font;
}

ComponentRowDelegate::Look ComponentRowDelegate::look(const Component& component)
{
    Look l;
    l.symbol = ComponentStatusLook::symbolStyle(component.status);
    l.badgeText = ComponentStatusLook::badgeText(component.status);
    // The symbol's meaning in words is the same text as the badge, so the symbol and the badge say
    // the same thing.
    l.symbolMeaning = l.badgeText;
    l.badgeTint = ComponentStatusLook::color(component.status);
    l.name = component.name;
    // An empty description counts as none, so rowHeight(), geometry() and paint() all leave out
    // the description line together.
    if (component.description && !component.description->isEmpty())
        l.description = component.description;
    return l;
}

QString ComponentRowDelegate::accessibleText(const Component& component)
{
    QString text = component.name + QStringLiteral(", ") + ComponentStatusLook::badgeText(component.status);
    if (component.description && !component.description->isEmpty())
        text += QStringLiteral(", ") + *component.description;
    return text;
}

BadgeLook ComponentRowDelegate::badge(const Look& look, const QWidget* widget)
{
    BadgeLook b;
    b.text = look.badgeText;
    if (widget)
        b.colour = tintColor(look.badgeTint, widget);
    b.backgroundOpacity = 0.15;
    b.hInset = 8;
    b.vInset = badgeVInset;
    // Half the capsule's height as the radius gives fully rounded ends.
    b.cornerRadius = badgeHeight() / 2;
    b.style = TextStyle::caption;
    return b;
}

QFont ComponentRowDelegate::headerFont()
{
    return textStyleFont(TextStyle::subheadline, true);
}

QFont ComponentRowDelegate::nameFont()
{
    return textStyleFont(TextStyle::headline);
}

QFont ComponentRowDelegate::descriptionFont()
{
    return textStyleFont(TextStyle::caption);
}

int ComponentRowDelegate::headerHeight()
{
    return QFontMetrics(headerFont()).height() + headerSpaceAbove;
}

int ComponentRowDelegate::rowHeight(bool hasDescription)
{
    // Example: without a description the texts take 22 px, so the row is 12 px plus the largest of
    // 20, 22 and the badge height, which is 34 px unless the badge font is taller than 16 px.
    const int texts = nameHeight + (hasDescription ? QFontMetrics(descriptionFont()).height() : 0);
    return 2 * vMargin + std::max({symbolSize, texts, badgeHeight()});
}

ComponentRowDelegate::Geometry ComponentRowDelegate::geometry(const QRect& row, const Look& look,
                                                              Qt::LayoutDirection direction)
{
    Geometry g;
    const QRect content = row.adjusted(hMargin, vMargin, -hMargin, -vMargin);
    g.symbol = QRect(content.left(), content.top() + (content.height() - symbolSize) / 2, symbolSize, symbolSize);

    // The status is the service's own word: one wider than half the row is cut, so the name keeps
    // its place.
    QSize badgeSize = badge(look).size(badgeFont());
    // Example: in a row 400 px wide the content is 384 px wide after the 8 px margins, so the
    // badge is at most 192 px wide.
    badgeSize.setWidth(qMin(badgeSize.width(), content.width() / 2));
    g.badge = QRect(content.right() + 1 - badgeSize.width(), content.top() + (content.height() - badgeSize.height()) / 2,
                    badgeSize.width(), badgeSize.height());

    // The text column fills the gap between symbol and badge, with spacing on either side. When
    // the badge leaves no room, its width is clamped to zero instead of going negative.
    const int textLeft = g.symbol.right() + 1 + spacing;
    const int textWidth = std::max(0, g.badge.left() - spacing - textLeft);
    const int descriptionHeight = look.description ? QFontMetrics(descriptionFont()).height() : 0;
    // Name and description are centred together as one block in the content's height; without a
    // description the name alone is centred.
    const int top = content.top() + (content.height() - nameHeight - descriptionHeight) / 2;
    g.name = QRect(textLeft, top, textWidth, nameHeight);
    if (look.description)
        g.description = QRect(textLeft, top + nameHeight, textWidth, descriptionHeight);
    // Everything is first laid out left to right and then mirrored about the row, so the
    // right-to-left case needs no arithmetic of its own.
    if (direction == Qt::RightToLeft) {
        for (QRect* part : {&g.symbol, &g.name, &g.badge})
            *part = RowPainting::visual(direction, row, *part);
        if (look.description)
            g.description = RowPainting::visual(direction, row, g.description);
    }
    return g;
}

QString ComponentRowDelegate::shownDescription(const Look& look, const Geometry& geometry)
{
    if (!look.description)
        return {};
    // It uses the same font and width that paint() draws with, so the returned text is the line
    // the row actually shows.
    return MarqueeText::shownText(*look.description, QFontMetrics(descriptionFont()), geometry.description.width());
}

// The colours come from RowPainting, which gives a selected row's texts the palette's
// HighlightedText and lays its badges on the row's own base, so they read on any highlight.
void ComponentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto row = index.data(rowRole).value<ComponentSection::Row>();
    const QWidget* widget = option.widget;
    if (row.isHeader) {
        painter->save();
        painter->setFont(headerFont());
        painter->setPen(RowPainting::secondaryColour(widget));
        const QRect box = option.rect.adjusted(hMargin, 0, -hMargin, 0);
        const Qt::Alignment edge = option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        // The alignment bits fix the header at the list's leading edge. The text's own direction
        // decides how it is shaped.
        painter->setLayoutDirection(Qt::LayoutDirectionAuto);
        painter->drawText(box, int(Qt::AlignAbsolute | edge | Qt::AlignBottom) | Qt::TextSingleLine,
                          MarqueeText::shownText(row.title, QFontMetrics(headerFont()), box.width()));
        // save() and restore() keep the header's font and pen from carrying over to the next row
        // painted. A header draws no background, hover or focus frame.
        painter->restore();
        return;
    }

    // The background is drawn from a copy of the option with its text cleared, so only the
    // background comes from it; the row's texts are drawn afterwards at their own places.
    QStyleOptionViewItem background = option;
    background.text.clear();
    RowPainting::drawBackground(painter, background);

    const Look l = look(row.component);
    const Geometry g = geometry(option.rect, l, option.direction);
    RowPainting::drawSymbol(painter, g.symbol, l.symbol, symbolSize, option);
    RowPainting::drawLine(painter, g.name, l.name, nameFont(), RowPainting::textColour(option), option.direction);
    if (l.description)
        RowPainting::drawLine(painter, g.description, *l.description, descriptionFont(),
                              RowPainting::secondaryColour(option), option.direction);
    RowPainting::drawBadge(painter, badge(l, widget), g.badge, badgeFont(), option);
    RowPainting::drawFocusFrame(painter, option);
}

QSize ComponentRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Rows and headers are told apart by the same rowRole value that paint() reads.
    const auto row = index.data(rowRole).value<ComponentSection::Row>();
    // Only the height: the row takes the list's width, so a long name or description is cut
    // short instead of widening the row and pushing its badge out of view.
    if (row.isHeader)
        return {0, headerHeight()};
    // The same empty-description test as look() decides whether a description line is counted, so
    // the height matches what paint() lays out.
    return {0, rowHeight(row.component.description && !row.component.description->isEmpty())};
}
