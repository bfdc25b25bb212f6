#include "DBusNotificationSink.h"

#include "AppId.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <exception>

namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");

QDBusMessage notificationsCall(const QString &method)
{
    return QDBusMessage::createMethodCall(notificationsService, notificationsPath, notificationsService, method);
}

QDBusMessage busCall(const QString &method)
{
    return QDBusMessage::createMethodCall(busService, busPath, busService, method);
}

bool isReply(const QDBusMessage &message)
{
    return message.type() == QDBusMessage::ReplyMessage && !message.arguments().isEmpty();
}

} // namespace

DBusNotificationSink::DBusNotificationSink(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

void DBusNotificationSink::setFallback(Fallback fallback)
{
    m_fallback = std::move(fallback);
}

QString DBusNotificationSink::bodyText(const LocalNotification &notification, bool serverRendersMarkup)
{
    const QString text = notification.text();
    // Service text must never turn into markup (links, images) on servers that render it.
    return serverRendersMarkup ? text.toHtmlEscaped() : text;
}

void DBusNotificationSink::post(const LocalNotification &notification)
{
    // Runs until its first D-Bus wait here and finishes on its own; deliver() catches everything.
    deliver(notification);
}

QCoro::Task<> DBusNotificationSink::deliver(LocalNotification notification)
{
    QPointer<DBusNotificationSink> self(this);
    try {
        const bool exists = co_await serviceExists();
        if (!self)
            co_return;
        if (!exists) {
            if (m_fallback)
                m_fallback(notification);
            co_return;
        }
        const bool markup = co_await serverRendersMarkup();
        if (!self)
            co_return;

        // The desktop's usual sound for a new message; servers without sound ignore the hint. The
        // desktop entry (and the icon, for servers that take it from app_icon) show the
        // notification as Sentrel's, with its name and icon.
        const QVariantMap hints{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
                                {QStringLiteral("desktop-entry"), AppId::id()}};
        QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
        call << QStringLiteral("Sentrel") << m_serverIds.value(notification.identifier, 0u) << AppId::id()
             << notification.title << bodyText(notification, markup) << QStringList() << hints << qint32(-1);
        const QDBusMessage reply = co_await m_bus.asyncCall(call);
        if (!self)
            co_return;
        if (isReply(reply))
            m_serverIds.insert(notification.identifier, reply.arguments().constFirst().toUInt());
    } catch (...) {
        // A notification that cannot be shown is dropped; nothing is reported.
    }
}

QCoro::Task<bool> DBusNotificationSink::serviceExists()
{
    // A service that D-Bus would start on demand is as good as a running one, so the check looks
    // at both lists rather than at whether an interface object happens to be valid.
    QDBusMessage hasOwner = busCall(QStringLiteral("NameHasOwner"));
    hasOwner << notificationsService;
    const QDBusMessage owned = co_await m_bus.asyncCall(hasOwner);
    if (isReply(owned) && owned.arguments().constFirst().toBool())
        co_return true;
    const QDBusMessage activatable = co_await m_bus.asyncCall(busCall(QStringLiteral("ListActivatableNames")));
    co_return isReply(activatable) && activatable.arguments().constFirst().toStringList().contains(notificationsService);
}

QCoro::Task<bool> DBusNotificationSink::serverRendersMarkup()
{
    if (m_rendersMarkup)
        co_return *m_rendersMarkup;
    const QDBusMessage reply = co_await m_bus.asyncCall(notificationsCall(QStringLiteral("GetCapabilities")));
    if (!isReply(reply))
        co_return true; // unknown: escaping is the safe guess
    const bool markup = reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
    m_rendersMarkup = markup;
    co_return markup;
}
