#pragma once

#include <QIcon>
#include <QPixmap>

// The application's own icon: a rounded tile with a status pulse, drawn at any size.
class AppIcon
{
public:
    static QIcon icon();
    static QPixmap pixmap(int size, qreal devicePixelRatio = 1.0);
};
