#pragma once

#include <QIcon>
#include <QPixmap>

// The application's own icon, a rounded tile with a status pulse, rendered at any size from the one
// drawing that is also installed as the desktop's icon for the application.
class AppIcon
{
public:
    static QIcon icon();
    static QPixmap pixmap(int size, qreal devicePixelRatio = 1.0);
};
