#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

class StandInStatusNotifierWatcherObject;

// The desktop's StatusNotifierWatcher, as a StatusNotifierItem host (KDE Plasma, GNOME's
// AppIndicator extension) runs it, on the test's session bus. It answers on a thread and a bus
// connection of its own: Qt asks it about the host with a blocking call from the GUI thread. It can
// come and go during a test, as a panel that starts late or restarts does.
class StandInStatusNotifierWatcher
{
public:
    StandInStatusNotifierWatcher();
    ~StandInStatusNotifierWatcher();
    StandInStatusNotifierWatcher(const StandInStatusNotifierWatcher &) = delete;
    StandInStatusNotifierWatcher &operator=(const StandInStatusNotifierWatcher &) = delete;

    // Takes org.kde.StatusNotifierWatcher on the bus; false if it could not.
    bool appear();
    // Gives the name up, as a watcher that ends does.
    bool disappear();

    // How many times an item has registered, over every appearance.
    int registrations() const;
    // The services items registered under, in order.
    QStringList items() const;
    void forgetItems();
    // Where the last registered item's menu can be asked for: the bus name it registered under.
    QString itemService() const;

private:
    QThread m_thread;
    StandInStatusNotifierWatcherObject *m_object = nullptr;
    QDBusConnection m_bus{QString()};
};

// The object the stand-in exports; its calls arrive on the stand-in's thread.
class StandInStatusNotifierWatcherObject : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const;
    int registrations() const;
    void forgetItems();
    QString itemService() const;

public Q_SLOTS:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString &service);
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString &) {}

private:
    mutable QMutex m_mutex;
    QStringList m_items;
    QString m_itemService;
    int m_registrations = 0;
};
