/*
 * Hands out one shared notification center, made on first request and parented to the application
 * object.
 */
#include "NotificationCenter.h"

#include <QCoreApplication>
#include <QPointer>

NotificationCenter *NotificationCenter::defaultCenter()
{
    static QPointer<NotificationCenter> center;
    // Deleting the center nulls this guard, so the next call makes a new one.
    if (!center)
        center = new NotificationCenter(QCoreApplication::instance());
    return center;
}
