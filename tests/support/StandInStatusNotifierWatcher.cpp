/*
 * Puts an org.kde.StatusNotifierWatcher on the session bus that answers from a thread and a
 * connection of its own, so a blocking call from the GUI thread still gets its answer. The outer
 * class owns the thread, the connection and the exported object, and hands each query to that
 * object. Registrations arrive on the worker thread, so the object's mutex guards every field it
 * shares with the test's thread.
 */
#include "StandInStatusNotifierWatcher.h"

#include <QDBusMessage>
#include <QMutexLocker>

namespace {

const QString serviceName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString objectPath = QStringLiteral("/StatusNotifierWatcher");
const QString connectionName = QStringLiteral("stand-in-status-notifier-watcher");

} // namespace

StandInStatusNotifierWatcher::StandInStatusNotifierWatcher() : m_object(new StandInStatusNotifierWatcherObject)
{
    // Moved before it is registered, so its calls are delivered on m_thread.
    m_object->moveToThread(&m_thread);
    m_thread.start();
    m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    m_bus.registerObject(objectPath, m_object,
                         QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllProperties);
}

StandInStatusNotifierWatcher::~StandInStatusNotifierWatcher()
{
    // The object leaves the bus and the thread stops before the object is deleted, so no call can
    // reach a deleted object.
    m_bus.unregisterObject(objectPath);
    QDBusConnection::disconnectFromBus(connectionName);
    m_thread.quit();
    m_thread.wait();
    delete m_object; // its thread has ended
}

bool StandInStatusNotifierWatcher::appear()
{
    // False when the connection never came up or the name could not be taken.
    return m_bus.isConnected() && m_bus.registerService(serviceName);
}

bool StandInStatusNotifierWatcher::disappear()
{
    return m_bus.unregisterService(serviceName);
}

int StandInStatusNotifierWatcher::registrations() const
{
    return m_object->registrations();
}

QStringList StandInStatusNotifierWatcher::items() const
{
    return m_object->items();
}

void StandInStatusNotifierWatcher::forgetItems()
{
    m_object->forgetItems();
}

QString StandInStatusNotifierWatcher::itemService() const
{
    return m_object->itemService();
}

QStringList StandInStatusNotifierWatcherObject::items() const
{
    QMutexLocker lock(&m_mutex);
    return m_items;
}

int StandInStatusNotifierWatcherObject::registrations() const
{
    QMutexLocker lock(&m_mutex);
    return m_registrations;
}

void StandInStatusNotifierWatcherObject::forgetItems()
{
    QMutexLocker lock(&m_mutex);
    m_items.clear();
    m_itemService.clear();
}

QString StandInStatusNotifierWatcherObject::itemService() const
{
    QMutexLocker lock(&m_mutex);
    return m_itemService;
}

void StandInStatusNotifierWatcherObject::RegisterStatusNotifierItem(const QString &service)
{
    QMutexLocker lock(&m_mutex);
    // forgetItems() leaves this count as it is, so it covers every appearance.
    ++m_registrations;
    m_items << service;
    // A value that begins with '/' is an object path, so the caller's bus name is taken from the
    // message instead; e.g. "/StatusNotifierItem" sent from ":1.42" records ":1.42".
    m_itemService = service.startsWith(QLatin1Char('/')) ? message().service() : service;
}
