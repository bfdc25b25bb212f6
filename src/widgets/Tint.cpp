#include "Tint.h"

#include "SymbolIcon.h"
#include "SystemColor.h"

#include <QWidget>

QColor tintColor(Tint tint, const QWidget* widget)
{
    switch (tint) {
    case Tint::green:
        return SystemColor::green();
    case Tint::yellow:
        return SystemColor::yellow();
    case Tint::orange:
        return SystemColor::orange();
    case Tint::red:
        return SystemColor::red();
    case Tint::blue:
        return SystemColor::blue();
    case Tint::gray:
        return SystemColor::gray();
    case Tint::secondary:
        return SystemColor::secondary();
    case Tint::primary:
        break;
    }
    return widget->palette().color(QPalette::WindowText);
}

QPixmap symbolPixmap(const SymbolStyle& style, int size, const QWidget* widget)
{
    return SymbolIcon::pixmap(style.symbol, size, tintColor(style.tint, widget), widget->devicePixelRatioF());
}

QIcon symbolIcon(const QString& name)
{
    return SymbolIcon::icon(name);
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}
