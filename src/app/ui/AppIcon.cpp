#include "AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap AppIcon::pixmap(int size, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int pixels = qMax(1, qRound(size * ratio));
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / 100.0, pixels / 100.0);

    QLinearGradient tile(0, 0, 0, 100);
    tile.setColorAt(0, QColor(0x2e, 0x8b, 0xff));
    tile.setColorAt(1, QColor(0x16, 0x4e, 0xc8));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(4, 4, 92, 92), 22, 22);
    painter.fillPath(shape, tile);

    // A heartbeat line across the tile: the service's pulse.
    QPen pen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const QPointF pulse[] = {{18, 54}, {36, 54}, {44, 34}, {56, 70}, {64, 50}, {82, 50}};
    painter.drawPolyline(pulse, int(std::size(pulse)));
    painter.end();

    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon AppIcon::icon()
{
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128, 256})
        icon.addPixmap(pixmap(size));
    return icon;
}
