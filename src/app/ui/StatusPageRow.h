#pragma once

#include "BadgeLook.h"
#include "StatusPage.h"
#include "Tint.h"

#include <QFont>
#include <QRect>

class QWidget;

// How one status page looks in the dashboard's list: its status symbol, its name on one line and
// a badge with the status word. The symbols and colours are the row's own table. The dashboard's
// delegate paints the row from this; nothing here is a widget.
class StatusPageRow
{
public:
    struct Style
    {
        SymbolStyle symbol;
        QString badgeWord;

        bool operator==(const Style&) const = default;
    };

    // Where the pieces of a row go inside the row's rectangle.
    struct Geometry
    {
        QRect symbol; // the 28 px column the symbol is centred in
        QRect name;
        QRect badge;
    };

    static constexpr int symbolSize = 22;

    static Style style(StatusPage::StatusPageStatus status);
    // What a screen reader reads for the row: the page's name and its status word
    // ("Public API, Degraded").
    static QString accessibleText(const StatusPage& page);

    static QFont nameFont();
    // The status badge, on a capsule of the status colour at 15 %. Without a widget the colour is
    // left unset (for its size alone).
    static BadgeLook badge(const Style& style, const QWidget* widget = nullptr);
    static QFont badgeFont();
    static int height();
    // In a right-to-left layout every piece sits at its mirrored place: the symbol at the right,
    // the badge at the left.
    static Geometry geometry(const QRect& row, const Style& style, Qt::LayoutDirection direction = Qt::LeftToRight);
};
