/*
 * Finds out whether a tray host exists, by polling and by reacting to the watcher's registration
 * on the session bus. Every trigger calls look(), which checks for an XEmbed tray synchronously
 * and otherwise sends an asynchronous property query. The query's answer goes to
 * onWatcherAnswer(). Each look ends in either setFound(), which stops the timer, drops the bus
 * watcher and emits once, or endLookWithoutHost(). m_found makes every later look and answer a
 * no-op.
 */
#include "TrayHostWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

TrayHostWatch::TrayHostWatch(QObject *parent) : QObject(parent), m_poll(new QTimer(this))
{
    // The timer only starts in start(), so a test can change the interval before that.
    m_poll->setInterval(std::chrono::seconds(5));
    connect(m_poll, &QTimer::timeout, this, &TrayHostWatch::look);
}

TrayHostWatch::~TrayHostWatch() = default;

void TrayHostWatch::setPollInterval(std::chrono::milliseconds interval)
{
    m_poll->setInterval(interval);
}

void TrayHostWatch::start()
{
    // A second start() would create a second bus watcher and run an extra look.
    if (m_started)
        return;
    m_started = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no service watcher. The poll still runs, and each look then
    // ends without a host unless an XEmbed tray appears.
    if (bus.isConnected()) {
        m_busWatcher = new QDBusServiceWatcher(watcherService, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_busWatcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayHostWatch::look);
    }
    m_poll->start();
    look();
}

void TrayHostWatch::look()
{
    // A timer tick or a bus registration that was already queued can still arrive after the host
    // has been found.
    if (m_found)
        return;
    if (hasXEmbedTray()) {
        setFound();
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        endLookWithoutHost();
        return;
    }
    // What Qt itself reads: the watcher's own word that a host has registered with it. Asked
    // without waiting, and without starting a watcher that is not running.
    QDBusMessage get = QDBusMessage::createMethodCall(watcherService, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    get.setAutoStartService(false);
    // Every look sends its own query, so answers from overlapping looks can arrive after the host
    // has been found. onWatcherAnswer() ignores them.
    auto *pending = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // An error reply, such as no watcher running (auto-start is off) or no such property,
        // counts as no host. So does a value that is not a true bool.
        onWatcherAnswer(!reply.isError() && reply.value().variant().toBool());
    });
}

void TrayHostWatch::onWatcherAnswer(bool hostRegistered)
{
    if (m_found)
        return;
    if (hostRegistered)
        setFound();
    else
        endLookWithoutHost();
}

void TrayHostWatch::endLookWithoutHost()
{
    // The count rises before the signal, so a slot that reads looksWithoutHost() already sees this
    // look.
    ++m_looksWithoutHost;
    Q_EMIT lookedWithoutHost();
}

void TrayHostWatch::setFound()
{
    m_found = true;
    m_poll->stop();
    // This may run inside the bus watcher's own signal.
    if (m_busWatcher)
        m_busWatcher->deleteLater();
    // The pointer is cleared at once, while the object itself is deleted once control returns to
    // the event loop.
    m_busWatcher = nullptr;
    Q_EMIT hostFound();
}

bool TrayHostWatch::hasXEmbedTray()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // The screen Qt docks its icon on: the one the display name names.
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    // With a null name, xcb reads the DISPLAY environment variable. For example, ":0.1" gives
    // screen 1 and the selection "_NET_SYSTEM_TRAY_S1". If parsing fails, screen 0 is used.
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        screen = 0;
    // xcb allocates the host string, so it is freed here even though it is never read.
    std::free(host);
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    // only_if_exists is 1, so the atom is never created. XCB_ATOM_NONE means no client has ever
    // named the selection, so no tray owns it.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    bool owned = false;
    if (atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        owned = owner && owner->owner != XCB_WINDOW_NONE;
        // xcb replies are allocated with malloc, and a null reply (a failed request) counts as not
        // owned.
        std::free(owner);
    }
    std::free(atom);
    return owned;
}
