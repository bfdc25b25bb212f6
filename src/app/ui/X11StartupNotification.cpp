/*
 * Lets an X11 window that is already shown take over a new launcher startup id. handOver writes
 * the id to the window's _NET_STARTUP_ID property. It then finds the root of the window's screen
 * and sends removeMessage's text there through sendToRoot, which splits it into 20-byte client
 * messages. It does nothing on non-X11 platforms or without a native window.
 */
#include "X11StartupNotification.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // Returns XCB_ATOM_NONE when the server gives no reply. xcb allocates replies with malloc, so
    // they are released with free.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A message of the startup-notification protocol: split into 20-byte client messages to the
// root window, the first of type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, ending
// with its NUL byte.
void sendToRoot(xcb_connection_t *connection, xcb_window_t root, const QByteArray &message)
{
    const xcb_atom_t begin = internAtom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = internAtom(connection, "_NET_STARTUP_INFO");
    // The length includes the terminating NUL. A 45-byte message is 46 bytes and goes out as
    // chunks of 20, 20 and 6; the last chunk's unused bytes stay zero from the memset.
    const qsizetype length = message.size() + 1;
    for (qsizetype sent = 0; sent < length; sent += 20) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = root;
        event.type = sent == 0 ? begin : more;
        const qsizetype chunk = std::min<qsizetype>(20, length - sent);
        // The terminating NUL is within message's own buffer (QByteArray keeps one).
        std::memcpy(event.data.data8, message.constData() + sent, size_t(chunk));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
}

} // namespace

QByteArray X11StartupNotification::removeMessage(const QByteArray &startupId)
{
    QByteArray escaped;
    escaped.reserve(startupId.size() * 2);
    for (const char c : startupId) {
        if (c == '"' || c == '\\' || c == ' ')
            escaped += '\\';
        escaped += c;
    }
    return QByteArrayLiteral("remove: ID=") + escaped;
}

bool X11StartupNotification::handOver(QWidget *window, const QByteArray &startupId)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window || !window->windowHandle())
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const auto windowId = xcb_window_t(window->winId());
    const xcb_atom_t property = internAtom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return false;
    // The 8-bit property takes the id's bytes without its terminating NUL and replaces any earlier
    // id.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windowId, property, utf8, 8, uint32_t(startupId.size()),
                        startupId.constData());

    // The root of the window's own screen.
    xcb_window_t root = XCB_WINDOW_NONE;
    if (xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, windowId), nullptr)) {
        root = tree->root;
        std::free(tree);
    }
    // If the tree query fails, the window is still marked but no remove message is sent.
    if (root != XCB_WINDOW_NONE)
        sendToRoot(connection, root, removeMessage(startupId));
    // The flush sends the queued requests now instead of at the next event-loop flush.
    xcb_flush(connection);
    return true;
}
