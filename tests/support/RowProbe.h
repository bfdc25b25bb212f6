#pragma once

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QWidget>

#include <algorithm>

// How the list tests look at a painted row: the row painted alone into an image, under a palette
// whose roles have colours nothing else paints, so a sampled pixel says which role drew it.
namespace RowProbe {

// Text, highlighted text, highlight and base, each a colour no tint or symbol uses.
inline QPalette palette()
{
    QPalette p = QApplication::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, QColor(0xfa, 0xfb, 0xfc));
        p.setColor(group, QPalette::Window, QColor(0xfa, 0xfb, 0xfc));
        p.setColor(group, QPalette::Text, QColor(0x10, 0x20, 0x30));
        p.setColor(group, QPalette::WindowText, QColor(0x10, 0x20, 0x30));
        p.setColor(group, QPalette::Highlight, QColor(0x20, 0x30, 0x90));
        p.setColor(group, QPalette::HighlightedText, QColor(0xff, 0xee, 0x00));
    }
    return p;
}

// The option a list view gives its delegate for a row of `size` in `widget`.
inline QStyleOptionViewItem option(QWidget* widget, QSize size, QStyle::State state,
                                   Qt::LayoutDirection direction = Qt::LeftToRight)
{
    QStyleOptionViewItem option;
    option.initFrom(widget);
    option.widget = widget;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled | QStyle::State_Active | state;
    option.direction = direction;
    option.palette = widget->palette();
    option.showDecorationSelected = true;
    option.features = QStyleOptionViewItem::HasDisplay;
    return option;
}

// The row painted by `delegate` on the row's normal background.
inline QImage paint(const QAbstractItemDelegate* delegate, const QStyleOptionViewItem& option,
                    const QModelIndex& index)
{
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(option.palette.color(QPalette::Base));
    QPainter painter(&image);
    painter.setLayoutDirection(option.direction);
    delegate->paint(&painter, option, index);
    painter.end();
    return image;
}

// How many pixels of `area` have exactly `colour`.
inline int count(const QImage& image, const QRect& area, const QColor& colour)
{
    int found = 0;
    const QRect within = area & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            found += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    return found;
}

// The pixel of `area` that stands out most from `background`: the colour a small text is drawn
// in, where no pixel of it may be covered whole.
inline QColor strongestInk(const QImage& image, const QRect& area, const QColor& background)
{
    QColor strongest = background;
    int best = -1;
    const QRect within = area & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int distance = qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                + qAbs(c.blue() - background.blue());
            if (distance > best) {
                best = distance;
                strongest = c;
            }
        }
    return strongest;
}

// How many pixels of `image` outside every one of `parts` differ from `background`: ink a row
// drew where none of its pieces is.
inline int strayInk(const QImage& image, const QList<QRect>& parts, const QColor& background)
{
    int found = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPoint at(x, y);
            if (std::none_of(parts.begin(), parts.end(), [at](const QRect& part) { return part.contains(at); }))
                found += image.pixelColor(at).rgb() == background.rgb() ? 0 : 1;
        }
    return found;
}

// Whether two colours differ by at most `tolerance` in each channel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace RowProbe
