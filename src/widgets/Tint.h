#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

// The named colours the views give their symbols and texts. Each view keeps its own table of
// which tint goes with which state; this only says what a tint looks like on screen.
enum class Tint { green, yellow, orange, red, blue, gray, secondary, primary };

QColor tintColor(Tint tint, const QWidget* widget);

// A symbol and its tint, as chosen by one view's table.
struct SymbolStyle
{
    QString symbol;
    Tint tint = Tint::secondary;

    bool operator==(const SymbolStyle&) const = default;
};

// The symbol drawn in its tint, `size` logical pixels square, sharp on `widget`'s screen.
QPixmap symbolPixmap(const SymbolStyle& style, int size, const QWidget* widget);

// The symbol as a toolbar or button icon, drawn in the palette's text colour.
QIcon symbolIcon(const QString& name);

// Draws `widget`'s text in `colour` wherever it sits: children of item views draw with the text
// role and children of toolbars with the button-text role, not the window-text one.
void setTextColour(QWidget* widget, const QColor& colour);
