#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

// The app's own small monochrome symbol images, keyed by symbol names such as
// "checkmark.circle.fill" or "exclamationmark.triangle". Each is drawn from a vector outline on a
// 24x24 grid and tinted with one colour, so it stays sharp at any size. A name the set does not
// know draws a neutral placeholder (a dashed square), never nothing and never a crash.
class SymbolIcon
{
public:
    // An icon that draws the symbol on demand at any size. Without a colour it takes the text
    // colour of the application palette at the time it is drawn, so it follows a light or dark
    // theme; disabled icons are drawn in the palette's disabled text colour.
    static QIcon icon(const QString &name, const QColor &color = QColor());
    // The same for a menu entry: on the entry under the pointer it is drawn in the palette's
    // highlighted-text colour, as the entry's text is, so it reads on the highlight.
    static QIcon menuIcon(const QString &name);

    // The symbol as a pixmap of size x size logical pixels at the given device pixel ratio.
    static QPixmap pixmap(const QString &name, int size, const QColor &color = QColor(),
                          qreal devicePixelRatio = 1.0);

    // The symbol rendered into an image of exactly this many device pixels.
    static QImage image(const QString &name, QSize pixelSize, const QColor &color);

    // The symbol that means `name` in a layout of `direction`: in a mirrored layout an arrow or a
    // chevron that points along the line of reading (to the next thing, out to a link, a trend)
    // points the other way; every other symbol is itself.
    static QString forDirection(const QString &name, Qt::LayoutDirection direction);

    static bool isKnown(const QString &name);
    static QStringList knownNames();

    // A status dot: a filled circle of 8x8 logical pixels in the given colour, in a thin grey ring
    // that makes it out on a light or dark menu whatever its colour.
    static QPixmap statusDot(const QColor &color, qreal devicePixelRatio = 1.0);
    static QIcon statusDotIcon(const QColor &color);

    // The palette's text colour: what an icon without a colour is drawn in.
    static QColor defaultColor(bool disabled = false);
};
