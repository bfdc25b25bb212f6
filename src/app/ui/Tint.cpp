/*
 * Turns a Tint into a colour. The named hues are fixed values that are the same in every theme,
 * while secondary and primary come from the widget's palette.
 */
#include "Tint.h"

#include <QWidget>

QColor tintColor(Tint tint, const QWidget* widget)
{
    // The widget must not be null, even for the fixed hues. badge() only calls this when it has a
    // widget.
    const QPalette palette = widget->palette();
    switch (tint) {
    case Tint::green:
        return QColor(0x28, 0xa7, 0x45);
    case Tint::yellow:
        return QColor(0xd4, 0xa0, 0x00);
    case Tint::orange:
        return QColor(0xf0, 0x8a, 0x00);
    case Tint::red:
        return QColor(0xe0, 0x36, 0x2c);
    case Tint::blue:
        return QColor(0x1a, 0x73, 0xe8);
    case Tint::gray:
        return QColor(0x8e, 0x8e, 0x93);
    case Tint::secondary:
        return palette.color(QPalette::PlaceholderText);
    case Tint::primary:
        // Primary, and any value outside the listed cases, falls through to the palette's window
        // text.
        break;
    }
    return palette.color(QPalette::WindowText);
}

QPixmap symbolPixmap(const SymbolStyle& style, int size, const QWidget* widget)
{
    Q_UNUSED(style);
    Q_UNUSED(widget);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon symbolIcon(const QString& name)
{
    Q_UNUSED(name);
    return {};
}
