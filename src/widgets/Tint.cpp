#include "Tint.h"

#include "SymbolIcon.h"
#include "SystemColor.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

QColor baseColor(Tint tint, const QWidget* widget)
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
    return (widget ? widget->palette() : QGuiApplication::palette()).color(QPalette::WindowText);
}

} // namespace

QColor tintColor(Tint tint, const QWidget* widget)
{
    const QColor base = baseColor(tint, widget);
    if (tint == Tint::primary)
        return base;
    // The fixed hues are bright: on a light window they are too faint to read as text, and blue
    // and red are too dark on a dark one. Each is moved towards the contrasting end as far as
    // reading takes, on the window and on the lists' base alike.
    const QPalette palette = widget ? widget->palette() : QGuiApplication::palette();
    const QColor onWindow = SystemColor::readableOn(base, palette.color(QPalette::Window));
    return SystemColor::readableOn(onWindow, palette.color(QPalette::Base));
}

QColor tintFill(Tint tint, const QWidget* widget)
{
    return SystemColor::readableOn(baseColor(tint, widget), Qt::white);
}

QPixmap symbolPixmap(const SymbolStyle& style, int size, const QWidget* widget)
{
    return SymbolIcon::pixmap(SymbolIcon::forDirection(style.symbol, widget->layoutDirection()), size,
                              tintColor(style.tint, widget), widget->devicePixelRatioF());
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
