#pragma once

#include "AppId.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

// One Sentrel per desktop session. The first instance owns a well-known name of its own on the
// session bus and serves an "Activate" method there; a later launch finds the name taken, asks
// the owner to activate (it shows and raises its window) and ends, so there is never a second
// tray icon, a second poll or a notification told twice. Without a session bus every launch runs
// on its own, as before.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The bus name, object path and interface all follow the application's id.
    static inline const QString serviceName = AppId::id();
    static inline const QString objectPath = QLatin1Char('/') + AppId::id().replace(QLatin1Char('.'), QLatin1Char('/'));
    static inline const QString interfaceName = AppId::id();

    enum class Role {
        // This process owns the name and serves Activate: it runs the app.
        primary,
        // Another process runs the app and was asked to show itself: this one ends.
        secondary,
        // No session bus: this process runs the app without being reachable.
        alone,
    };
    Q_ENUM(Role)

    explicit SingleInstance(QDBusConnection bus, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims the name, or hands over to its owner. Blocks for at most `answerTimeoutMs` while the
    // owner answers; runs no event loop.
    Role claim(int answerTimeoutMs = 5000);
    Role role() const { return m_role; }

public Q_SLOTS:
    // Called over the bus by a later launch.
    Q_SCRIPTABLE void Activate();

Q_SIGNALS:
    // A later launch asked this instance to show its window.
    void activationRequested();

private:
    bool registerName();

    QDBusConnection m_bus;
    Role m_role = Role::alone;
    bool m_objectRegistered = false;
};
