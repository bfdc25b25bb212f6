#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

// The named colours the views give their symbols and texts. Each view keeps its own table of
// which tint goes with which state; this only says what a tint looks like on screen.
enum class Tint { green, yellow, orange, red, blue, gray, secondary, primary };

// The tint as text, symbols and badges draw it on `widget`: moved as far as needed towards the
// contrasting end of its window and list background to read there (see SystemColor::readableOn).
QColor tintColor(Tint tint, const QWidget* widget);

// The tint as the fill of a prominent button whose text is white: deep enough for the white text
// to read on it, whatever the theme.
QColor tintFill(Tint tint, const QWidget* widget);

// A symbol and its tint, as chosen by one view's table.
struct SymbolStyle
{
    QString symbol;
    Tint tint = Tint::secondary;

    bool operator==(const SymbolStyle&) const = default;
};

// The symbol drawn in its tint, `size` logical pixels square, sharp on `widget`'s screen; an arrow
// that points along the line of reading points the way `widget` reads (SymbolIcon::forDirection).
QPixmap symbolPixmap(const SymbolStyle& style, int size, const QWidget* widget);

// The symbol as a toolbar or button icon, drawn in the palette's text colour.
QIcon symbolIcon(const QString& name);

// Draws `widget`'s text in `colour` wherever it sits: children of item views draw with the text
// role and children of toolbars with the button-text role, not the window-text one.
void setTextColour(QWidget* widget, const QColor& colour);
