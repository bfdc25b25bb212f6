// A desktop whose panel starts after Sentrel (autostarted programs come up before the panel) and
// later restarts: on an X server of its own with no XEmbed tray (support/with-display.sh), on a
// private session bus where a stand-in StatusNotifierWatcher comes and goes. Qt asks whether a
// D-Bus tray exists only once per process, so the order of the cases matters: without a host
// first (nothing may ask Qt), then the late host.

#include "AppStateFixture.h"
#include "MainWindowLifecycleDelegate.h"
#include "SentrelApp.h"
#include "StandInStatusNotifierWatcher.h"
#include "StatusItemController.h"
#include "TrayHostWatch.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {

// Generous: a loaded machine may take long to pass a bus message on, and nothing here is timed.
constexpr int patience = 60000;

QAction *actionNamed(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class StatusItemLateWatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(!TrayHostWatch::hasXEmbedTray());
    }

    void withoutAnyHostNoIconIsMadeAndTheWindowStaysReachable()
    {
        AppStateFixture f;
        SentrelApp app(&f.state);
        QTRY_VERIFY(app.statusItem());
        app.statusItem()->setTrayPollInterval(std::chrono::milliseconds(50));
        TrayHostWatch *watch = app.statusItem()->trayHostWatch();
        QVERIFY(watch);
        QTRY_VERIFY_WITH_TIMEOUT(watch->looksWithoutHost() >= 3, patience);
        QVERIFY(!watch->isHostFound());
        QVERIFY(!app.statusItem()->trayIcon());
        // The menu is still kept current, for the tray that may come.
        QVERIFY(app.statusItem()->menu());
        QVERIFY(actionNamed(app.statusItem()->menu()->actions(), QStringLiteral("Quit")));

        // The window is the way in: it has a "Sentrel" menu with Quit, and closing only minimises.
        QMainWindow *window = app.mainWindow();
        QVERIFY(window->isVisible());
        QMenu *appMenu = nullptr;
        for (QAction *action : window->menuBar()->actions()) {
            if (action->text() == QLatin1String("Sentrel"))
                appMenu = action->menu();
        }
        QVERIFY(appMenu);
        QVERIFY(actionNamed(appMenu->actions(), QStringLiteral("Quit")));
        QTRY_COMPARE(app.windowDelegate()->dashboardWindow(), window);
        QVERIFY(!window->close());
        QVERIFY(window->isMinimized());
        app.reopen();
        QVERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());
    }

    void aLateWatcherGetsTheItemAndAgainAfterItRestarts()
    {
        StandInStatusNotifierWatcher watcher;
        AppStateFixture f;
        SentrelApp app(&f.state);
        QTRY_VERIFY(app.statusItem());
        TrayHostWatch *watch = app.statusItem()->trayHostWatch();
        QVERIFY(watch);
        // The app has looked for a tray, and found none, before the panel starts.
        QTRY_VERIFY_WITH_TIMEOUT(watch->looksWithoutHost() >= 1, patience);
        QVERIFY(!app.statusItem()->trayIcon());
        QCOMPARE(watcher.registrations(), 0);

        QVERIFY(watcher.appear());
        QTRY_COMPARE_WITH_TIMEOUT(watcher.registrations(), 1, patience);
        QSystemTrayIcon *icon = app.statusItem()->trayIcon();
        QVERIFY(icon);
        QTRY_VERIFY_WITH_TIMEOUT(icon->isVisible(), patience);
        QCOMPARE(icon->contextMenu(), app.statusItem()->menu());
        // The menu goes to the desktop, not drawn by Qt.
        QVERIFY(app.statusItem()->menu()->platformMenu());

        // The panel restarts: its watcher goes away and comes back, and the item registers again.
        QVERIFY(watcher.disappear());
        QVERIFY(watcher.appear());
        QTRY_COMPARE_WITH_TIMEOUT(watcher.registrations(), 2, patience);
        QCOMPARE(app.statusItem()->trayIcon(), icon);
        QVERIFY(icon->isVisible());
        const QStringList items = watcher.items();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0), items.at(1));
    }
};

QTEST_MAIN(StatusItemLateWatcherTest)
#include "StatusItemLateWatcherTest.moc"
