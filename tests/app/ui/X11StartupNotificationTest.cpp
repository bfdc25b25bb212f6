// A later launch's startup id on X11, on an X server of its own (support/with-display.sh). Qt's X11
// platform reads DESKTOP_STARTUP_ID only at start-up, so the id goes to the window itself: the
// window carries it as _NET_STARTUP_ID, and the launch is ended by a "remove" message to the root
// window, which a launcher watching startup notification reads. The environment never holds it.

#include "MainWindowLifecycleDelegate.h"
#include "X11StartupNotification.h"

#include <QMainWindow>
#include <QtTest>

#include "X11Client.h"

#include <cstdlib>
#include <cstring>

namespace {

// A launcher as far as startup notification goes: a connection of its own that hears the
// messages sent to the root window and reads window properties.
class StandInLauncher
{
public:
    StandInLauncher()
    {
        if (!m_x.isConnected())
            return;
        m_connection = m_x.connection();
        m_root = m_x.root();
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_begin = atom("_NET_STARTUP_INFO_BEGIN");
        m_more = atom("_NET_STARTUP_INFO");
        xcb_flush(m_connection);
    }

    bool isConnected() const { return m_x.isConnected(); }

    // The startup-notification messages heard so far, each whole.
    QList<QByteArray> messages()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->type == m_begin)
                    m_partial.clear();
                if (message->type == m_begin || message->type == m_more) {
                    const char *data = reinterpret_cast<const char *>(message->data.data8);
                    const size_t length = strnlen(data, 20);
                    m_partial.append(data, qsizetype(length));
                    if (length < 20)
                        m_heard << m_partial;
                }
            }
            std::free(event);
        }
        return m_heard;
    }

    QByteArray property(xcb_window_t window, const char *name)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        QByteArray value;
        if (reply && reply->format == 8)
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }

private:
    xcb_atom_t atom(const char *name) const { return m_x.atom(name); }

    X11Client m_x;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_begin = XCB_ATOM_NONE;
    xcb_atom_t m_more = XCB_ATOM_NONE;
    QByteArray m_partial;
    QList<QByteArray> m_heard;
};

} // namespace

class X11StartupNotificationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(MainWindowLifecycleDelegate::takesTokenOnlyAtStart(QGuiApplication::platformName()));
    }

    void theRemoveMessageEscapesTheId_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("a launcher's id") << QByteArray("kwin-77-host_TIME9") << QByteArray("remove: ID=kwin-77-host_TIME9");
        QTest::newRow("quotes and backslashes are escaped")
            << QByteArray("a\"b\\c") << QByteArray("remove: ID=a\\\"b\\\\c");
        QTest::newRow("a space is escaped") << QByteArray("a b") << QByteArray("remove: ID=a\\ b");
    }
    void theRemoveMessageEscapesTheId()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, message);
        QCOMPARE(X11StartupNotification::removeMessage(id), message);
    }

    void aLaterLaunchsIdGoesToTheWindowNotTheEnvironment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("a short id") << "kwin-77-host_TIME9";
        // Longer than one 20-byte message: the message arrives in parts.
        QTest::newRow("an id of several parts") << "gnome-shell/Sentrel/2081-0-build-host_TIME18\"x\\y";
    }
    void aLaterLaunchsIdGoesToTheWindowNotTheEnvironment()
    {
        QFETCH(QString, id);
        qunsetenv("DESKTOP_STARTUP_ID");
        qunsetenv("XDG_ACTIVATION_TOKEN");
        StandInLauncher launcher;
        QVERIFY(launcher.isConnected());

        QMainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowLifecycleDelegate delegate;
        delegate.attachDashboardWindow();
        QCOMPARE(delegate.dashboardWindow(), &window);
        QList<QByteArray> environmentSeen;
        delegate.setActivation([&environmentSeen](QWidget *w) {
            environmentSeen << qgetenv("DESKTOP_STARTUP_ID") << qgetenv("XDG_ACTIVATION_TOKEN");
            w->activateWindow();
        });
        window.showMinimized();

        QVERIFY(delegate.applicationShouldHandleReopen(id));
        QVERIFY(!window.isMinimized());
        // The platform would not read it from there; nor may a program started later find it.
        QCOMPARE(environmentSeen, (QList<QByteArray>{QByteArray(), QByteArray()}));
        QVERIFY(!qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"));
        QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));

        QCOMPARE(launcher.property(xcb_window_t(window.winId()), "_NET_STARTUP_ID"), id.toLatin1());
        const QByteArray expected = X11StartupNotification::removeMessage(id.toLatin1());
        QTRY_VERIFY_WITH_TIMEOUT(launcher.messages().contains(expected), 30000);
    }

    void aMalformedIdIsNotHandedOver()
    {
        StandInLauncher launcher;
        QMainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowLifecycleDelegate delegate;
        delegate.attachDashboardWindow();
        QVERIFY(delegate.applicationShouldHandleReopen(QStringLiteral("abc\nDISPLAY=:9")));
        QCOMPARE(launcher.property(xcb_window_t(window.winId()), "_NET_STARTUP_ID"), QByteArray());
    }
};

QTEST_MAIN(X11StartupNotificationTest)
#include "X11StartupNotificationTest.moc"
