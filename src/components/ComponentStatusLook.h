#pragma once

#include "Tint.h"

#include <QString>

class Badge;
class QWidget;

// How a component's status looks wherever it is shown: its tint and symbol. The service's status
// texts vary in case ("Up", "UP", "up"), so they are compared lower-cased; nothing else is
// normalised, and any text the table does not know looks neutral.
class ComponentStatusLook
{
public:
    static Tint color(const QString& status);
    static QString symbol(const QString& status);
    static SymbolStyle symbolStyle(const QString& status) { return {symbol(status), color(status)}; }
    // The badge's text: the status with each word capitalised ("partialoutage" -> "Partialoutage").
    static QString badgeText(const QString& status);
    // The status badge: the badge text in the caption font with medium weight and the status
    // tint, 8 px either side and `verticalInset` above and below, on a capsule of the tint.
    static Badge* badge(const QString& status, int verticalInset, QWidget* parent);
};

// The names the rest of the app knows these by.
inline Tint componentStatusColor(const QString& status)
{
    return ComponentStatusLook::color(status);
}

inline QString componentStatusSymbol(const QString& status)
{
    return ComponentStatusLook::symbol(status);
}
