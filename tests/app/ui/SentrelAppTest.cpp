#include "AppStateFixture.h"
#include "AppStateManager.h"
#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "MainWindowLifecycleDelegate.h"
#include "NotificationSink.h"
#include "ReachabilityWatch.h"
#include "SentrelApp.h"
#include "StatusItemController.h"
#include "StatusPageAPI.h"
#include "UpdateController.h"

#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QtTest>

class SentrelAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpRunsInItsOrder()
    {
        AppStateFixture f(QStringLiteral("key-1"));
        auto &[fake, keys, api, sink, reachability, state] = f;
        fake.setAccount(R"({"pages": [{"id": "p1", "name": "Web", "status": "operational"}]})");

        SentrelApp app(&state);
        // Before the launch task: a window, but no tray item and no request yet.
        QVERIFY(app.mainWindow());
        QVERIFY(!app.statusItem());
        QCOMPARE(fake.requestCount(), 0);
        QVERIFY(!QApplication::quitOnLastWindowClosed());

        // The launch task sets up the tray first; the refresh it starts fills the menu.
        QTRY_VERIFY(app.statusItem());
        QVERIFY(app.statusItem()->menu());
        QVERIFY(app.updateController()->isStarted());
        QTRY_VERIFY(state.hasCompletedInitialFetch());
        // The menu is rebuilt in a queued call after the state changes, so the one built before
        // the answer may still be up when the fetch completes.
        const auto fourthEntry = [&app] {
            const QList<QAction *> actions = app.statusItem()->menu()->actions();
            return actions.size() > 3 ? actions.at(3)->text() : QString();
        };
        QTRY_COMPARE(fourthEntry(), QStringLiteral("Web"));
        QCOMPARE(app.windowDelegate()->dashboardWindow(), app.mainWindow());
    }

    void closingTheWindowKeepsTheAppAndQuitIsInItsMenu()
    {
        AppStateFixture f;
        auto &[fake, keys, api, sink, reachability, state] = f;
        SentrelApp app(&state);
        QTRY_COMPARE(app.windowDelegate()->dashboardWindow(), app.mainWindow());

        QVERIFY(!app.mainWindow()->close());
        QVERIFY(app.mainWindow()->isMinimized());

        QStringList items;
        for (QAction *menu : app.mainWindow()->menuBar()->actions())
            for (QAction *action : menu->menu()->actions())
                if (!action->isSeparator())
                    items << action->text();
        QCOMPARE(items, (QStringList{"About Orvanta", "Quit"}));
    }

    void quitEndsTheAppAlthoughTheWindowOnlyMinimises()
    {
        AppStateFixture f;
        auto &[fake, keys, api, sink, reachability, state] = f;
        SentrelApp app(&state);
        QTRY_COMPARE(app.windowDelegate()->dashboardWindow(), app.mainWindow());

        // The application's own loop, as main() runs it; the guard ends it if Quit does not.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
        guard.start(500);
        QTimer::singleShot(0, &app, &SentrelApp::quitApp);
        QCOMPARE(QApplication::exec(), 0);
    }
};

QTEST_MAIN(SentrelAppTest)
#include "SentrelAppTest.moc"
