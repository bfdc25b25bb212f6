#include "StatusItemController.h"
#include "TrayHostWatch.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QtTest>

#include "X11Client.h"

namespace {

// An XEmbed tray as far as a tray icon can see one: a window that owns the screen's
// _NET_SYSTEM_TRAY_S<n> selection, on a connection of its own. It docks nothing.
class StandInTray
{
public:
    StandInTray()
    {
        if (!m_x.isConnected())
            return;
        m_connection = m_x.connection();
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_x.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(m_x.screenNumber());
        const xcb_atom_t atom = m_x.atom(name.constData());
        if (atom == XCB_ATOM_NONE)
            return;
        xcb_set_selection_owner(m_connection, m_window, atom, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, atom), nullptr);
        m_owns = owner && owner->owner == m_window;
        free(owner);
    }

    ~StandInTray()
    {
        if (m_window)
            xcb_destroy_window(m_connection, m_window);
    }

    StandInTray(const StandInTray &) = delete;
    StandInTray &operator=(const StandInTray &) = delete;

    bool ownsTheSelection() const { return m_owns; }

private:
    X11Client m_x;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    bool m_owns = false;
};

StatusMenuModel::Snapshot operational()
{
    StatusMenuModel::Snapshot snapshot;
    snapshot.overallStatus = AppStateManager::OverallStatus::operational;
    return snapshot;
}

} // namespace

// On an X server of its own with no tray (support/with-display.sh): the icon waits for a tray and
// shows once one takes the tray selection.
class StatusItemX11TrayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void theIconShowsOnceATrayAppears()
    {
        StatusItemController item(&operational);
        item.setTrayPollInterval(std::chrono::milliseconds(50));
        item.setupMenuBar();
        QSignalSpy lookedAgain(item.trayHostWatch(), &TrayHostWatch::lookedWithoutHost);
        // Several looks without a tray: no icon is made, so Qt is never asked about a tray.
        QTRY_VERIFY(lookedAgain.size() >= 2);
        QVERIFY(!item.trayIcon());
        QVERIFY(item.menu());

        StandInTray tray;
        QVERIFY(tray.ownsTheSelection());
        QTRY_VERIFY(item.trayIcon() && item.trayIcon()->isVisible());
        QCOMPARE(item.trayIcon()->contextMenu(), item.menu());
    }

    void withATrayAtStartTheIconShowsAtOnce()
    {
        StandInTray tray;
        QVERIFY(tray.ownsTheSelection());
        QTRY_VERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        StatusItemController item(&operational);
        item.setupMenuBar();
        QVERIFY(item.trayIcon());
        QVERIFY(item.trayIcon()->isVisible());
    }
};

QTEST_MAIN(StatusItemX11TrayTest)
#include "StatusItemX11TrayTest.moc"
