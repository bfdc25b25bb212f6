/*
 * Renders the one embedded SVG drawing into pixmaps. pixmap() draws a single square at a requested
 * logical size and pixel ratio. icon() fills a QIcon with seven fixed sizes at ratio 1, so the
 * platform can choose the closest one. Each call loads its own renderer from the resource path.
 */
#include "AppIcon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

// Embedded from data/sentrel.svg, so the window shows the icon whether or not it is installed.
const QString drawing = QStringLiteral(":/sentrel/app-icon.svg");

QPixmap render(QSvgRenderer &renderer, int size, qreal devicePixelRatio)
{
    // A zero or negative ratio falls back to 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Size in physical pixels, never below 1: size 32 at ratio 1.5 gives 48.
    const int pixels = qMax(1, qRound(size * ratio));
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    painter.end();

    // Set after painting so the pixmap reports its logical size: 48 px at ratio 1.5 lays out as
    // 32.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

QPixmap AppIcon::pixmap(int size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(drawing);
    return render(renderer, size, devicePixelRatio);
}

QIcon AppIcon::icon()
{
    QSvgRenderer renderer(drawing);
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128, 256})
        icon.addPixmap(render(renderer, size, 1.0));
    return icon;
}
