#pragma once

#include "AppId.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

// One Sentrel per desktop session. The first instance owns a well-known name of its own on the
// session bus and serves an "Activate" method there; a later launch finds the name taken, asks
// the owner to activate (it shows and raises its window) and ends, so there is never a second
// tray icon, a second poll or a notification told twice. The later launch hands over the
// launcher's activation token with the request, so the window may take the focus on its behalf.
// Without a session bus every launch runs on its own, as before.
class SingleInstance : public QObject, protected QDBusContext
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

    // The activation token a secondary claim() hands to the running instance (see
    // ActivationToken::fromEnvironment()); none by default.
    void setActivationToken(const QString &token) { m_activationToken = token; }

public Q_SLOTS:
    // Called over the bus by a later launch, with or without its activation token. Only a caller
    // of this user is answered; a token not in a launcher's shape is dropped, the window still
    // comes forward.
    Q_SCRIPTABLE void Activate();
    Q_SCRIPTABLE void Activate(const QString &activationToken);

Q_SIGNALS:
    // A later launch asked this instance to show its window; `activationToken` is its launcher's
    // token, already checked, or empty.
    void activationRequested(const QString &activationToken);

private:
    bool registerName();
    // Whether the current bus call comes from a process of this user.
    bool callerIsThisUser();

    QDBusConnection m_bus;
    QString m_activationToken;
    Role m_role = Role::alone;
    bool m_objectRegistered = false;
};
