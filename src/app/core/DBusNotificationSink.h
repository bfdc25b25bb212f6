#pragma once

#include "NotificationSink.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

// Posts notifications to the desktop's freedesktop notification service over D-Bus. There is
// no subtitle in that protocol, so the subtitle leads the body. A later notification for the
// same identifier replaces the earlier one. Where no notification service exists on the bus,
// each notification goes to the fallback (the tray's balloon message), if one is set.
class DBusNotificationSink : public QObject, public NotificationSink
{
    Q_OBJECT

public:
    using Fallback = std::function<void(const LocalNotification &)>;

    explicit DBusNotificationSink(const QDBusConnection &bus, QObject *parent = nullptr);

    void post(const LocalNotification &notification) override;
    void setFallback(Fallback fallback);

    // The text the notification server is given as body.
    static QString bodyText(const LocalNotification &notification, bool serverRendersMarkup);

private:
    QCoro::Task<> deliver(LocalNotification notification);
    QCoro::Task<bool> serviceExists();
    QCoro::Task<bool> serverRendersMarkup();

    QDBusConnection m_bus;
    Fallback m_fallback;
    std::optional<bool> m_rendersMarkup;
    // The server's id of the last notification shown per identifier.
    QHash<QString, uint> m_serverIds;
};
