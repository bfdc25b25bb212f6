#include "AppStateFixture.h"
#include "DashboardView.h"
#include "MainWindowLifecycleDelegate.h"
#include "MessageRecorder.h"
#include "SentrelApp.h"
#include "SingleInstance.h"
#include "StatusItemController.h"
#include "StatusPageDetailView.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QProcess>
#include <QSet>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QtTest>

// Qt 6.4's Wayland client destroys a window's frame callback both on its frame thread, when the
// compositor answers, and on the main thread, when the window is hidden or destroyed; the two can
// meet and abort the process in libwayland (fixed in later Qt). So before a window goes away, wait
// until the compositor has answered its last frame: a window's update request is delivered only
// then, and swallowing it keeps the window from drawing (and asking for a frame) again.
static void settleFrames()
{
    struct UpdateCatcher : QObject {
        QSet<QObject *> pending;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::UpdateRequest || !pending.contains(watched))
                return false;
            pending.remove(watched);
            watched->removeEventFilter(this);
            return true;
        }
    } catcher;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        QWindow *window = widget->windowHandle();
        if (!widget->isVisible() || !window || !window->isExposed())
            continue;
        catcher.pending.insert(window);
        window->installEventFilter(&catcher);
        window->requestUpdate();
    }
    // A compositor answers within a frame or two; a window it no longer shows may never be answered.
    if (!QTest::qWaitFor([&] { return catcher.pending.isEmpty(); }, 2000)) {
        for (QObject *window : std::as_const(catcher.pending))
            window->removeEventFilter(&catcher);
    }
}

// Settles the frames of every window when a test function ends, before its app is destroyed
// (declared after the app, so it goes first).
struct SettleFramesOnExit {
    ~SettleFramesOnExit() { settleFrames(); }
};

// The three ways the user brings the dashboard back.
enum class Way { openDashboard, pageEntry, secondLaunch };
Q_DECLARE_METATYPE(Way)

// Runs under a headless Wayland compositor of its own on a private session bus
// (support/with-display.sh): there no request un-minimises a window, so the close button must leave
// a way back. This process is the running app; the built program, started beside it, is a second
// launch.
class WaylandWindowLifecycleTest : public QObject
{
    Q_OBJECT

    static QAction *menuAction(const QMenu *menu, const std::function<bool(const QAction *)> &matches)
    {
        for (QAction *action : menu->actions())
            if (matches(action))
                return action;
        return nullptr;
    }

    // The program as a second launch with a launcher's token; its exit code, or a negative number
    // when it did not start or end in time.
    static int secondLaunch(const QString &token)
    {
        QProcess second;
        second.setProgram(QStringLiteral(SENTREL_BINARY));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), token);
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start();
        if (!second.waitForStarted(5000))
            return -2;
        // This process answers the launch from its event loop, so wait in it.
        if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 15000)) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
    }

    static bool isOnScreen(QWidget *window)
    {
        return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
                 qPrintable(QStringLiteral("runs on Wayland, not on ") + QGuiApplication::platformName()));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus");
    }

    void startingWithoutATrayPrintsNothing()
    {
        MessageRecorder recorder;
        AppStateFixture f;
        SentrelApp app(&f.state);
        SettleFramesOnExit settled;
        QTRY_VERIFY(app.statusItem() && app.statusItem()->menu());
        QTRY_VERIFY_WITH_TIMEOUT(isOnScreen(app.mainWindow()), 10000);
        QCOMPARE(recorder.messages(), QStringList());
        QVERIFY(!app.statusItem()->trayIcon());
    }

    void theClosedWindowComesBack_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("expectedPage");
        QTest::newRow("Open Dashboard keeps the open page") << Way::openDashboard << QStringLiteral("p1");
        QTest::newRow("a page entry opens its page") << Way::pageEntry << QStringLiteral("p2");
        QTest::newRow("a second launch keeps the open page") << Way::secondLaunch << QStringLiteral("p1");
    }

    void theClosedWindowComesBack()
    {
        QFETCH(Way, way);
        QFETCH(QString, expectedPage);

        AppStateFixture f(QStringLiteral("key-1"));
        f.fake.setAccount(R"({"pages": [{"id": "p1", "name": "Web", "status": "operational"},
                                        {"id": "p2", "name": "Mail", "status": "operational"}]})");
        SentrelApp app(&f.state);
        SettleFramesOnExit settled;
        SingleInstance instance(QDBusConnection::sessionBus());
        QCOMPARE(instance.claim(), SingleInstance::Role::primary);
        connect(&instance, &SingleInstance::activationRequested, &app, &SentrelApp::reopen);

        auto *dashboard = qobject_cast<DashboardView *>(app.mainWindow());
        QVERIFY(dashboard);
        QTRY_VERIFY_WITH_TIMEOUT(isOnScreen(dashboard), 10000);
        QTRY_COMPARE(app.windowDelegate()->dashboardWindow(), dashboard);
        QTRY_VERIFY(f.state.hasCompletedInitialFetch());
        QTRY_VERIFY(app.statusItem() && app.statusItem()->menu());

        // Some navigation to survive: a page and one of its tabs.
        dashboard->selectPage(QStringLiteral("p1"));
        QTRY_VERIFY(dashboard->detailView());
        StatusPageDetailView *detail = dashboard->detailView();
        detail->selectTab(StatusPageDetailView::Tab::monitors);

        settleFrames();
        QVERIFY(!dashboard->close());
        QTRY_VERIFY(!isOnScreen(dashboard));

        switch (way) {
        case Way::openDashboard: {
            QAction *open = menuAction(app.statusItem()->menu(),
                                       [](const QAction *a) { return a->text() == QLatin1String("Open Dashboard"); });
            QVERIFY(open);
            open->trigger();
            break;
        }
        case Way::pageEntry: {
            QTRY_VERIFY(menuAction(app.statusItem()->menu(),
                                   [](const QAction *a) { return a->data() == QStringLiteral("p2"); }));
            menuAction(app.statusItem()->menu(), [](const QAction *a) { return a->data() == QStringLiteral("p2"); })
                ->trigger();
            break;
        }
        case Way::secondLaunch:
            QCOMPARE(secondLaunch(QStringLiteral("launcher-token-7")), 0);
            break;
        }

        QTRY_VERIFY_WITH_TIMEOUT(isOnScreen(dashboard), 10000);
        QVERIFY(!dashboard->isMinimized());
        QCOMPARE(app.windowDelegate()->dashboardWindow(), dashboard);
        QTRY_VERIFY(dashboard->detailView());
        QCOMPARE(dashboard->selectedPageId(), std::optional<QString>(expectedPage));
        QCOMPARE(dashboard->detailView()->page().id, expectedPage);
        if (expectedPage == QLatin1String("p1")) {
            // The very same screen, on the tab it was left on.
            QCOMPARE(dashboard->detailView(), detail);
            QCOMPARE(dashboard->detailView()->selectedTab(), StatusPageDetailView::Tab::monitors);
        }
    }

    // Wayland's platform reads the token from the environment when the window asks to be
    // activated: it is there for that request, and gone before anything else can start.
    void aSecondLaunchsTokenIsUsedOnceAndNotInherited()
    {
        AppStateFixture f;
        SentrelApp app(&f.state);
        SettleFramesOnExit settled;
        SingleInstance instance(QDBusConnection::sessionBus());
        QCOMPARE(instance.claim(), SingleInstance::Role::primary);
        connect(&instance, &SingleInstance::activationRequested, &app, &SentrelApp::reopen);
        QTRY_VERIFY_WITH_TIMEOUT(isOnScreen(app.mainWindow()), 10000);
        QTRY_COMPARE(app.windowDelegate()->dashboardWindow(), app.mainWindow());
        QStringList seen;
        app.windowDelegate()->setActivation([&seen](QWidget *window) {
            seen << qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
            window->activateWindow();
        });
        settleFrames();
        QVERIFY(!app.mainWindow()->close());
        QTRY_VERIFY(!isOnScreen(app.mainWindow()));

        QCOMPARE(secondLaunch(QStringLiteral("launcher-token-8")), 0);
        QTRY_VERIFY_WITH_TIMEOUT(isOnScreen(app.mainWindow()), 10000);
        QCOMPARE(seen, QStringList{QStringLiteral("launcher-token-8")});
        QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));

        QProcess later;
        later.start(QStringLiteral("env"), QStringList());
        QVERIFY(later.waitForFinished(30000));
        const QString inherited = QString::fromLocal8Bit(later.readAllStandardOutput());
        QVERIFY(inherited.contains(QStringLiteral("WAYLAND_DISPLAY=")));
        QVERIFY2(!inherited.contains(QStringLiteral("launcher-token-8")), qPrintable(inherited));
    }

    void closingAgainAfterComingBackHidesAgain()
    {
        AppStateFixture f;
        SentrelApp app(&f.state);
        SettleFramesOnExit settled;
        QWidget *window = app.mainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(isOnScreen(window), 10000);
        QTRY_COMPARE(app.windowDelegate()->dashboardWindow(), window);
        for (int round = 0; round < 3; ++round) {
            settleFrames();
            QVERIFY(!window->close());
            QTRY_VERIFY(!isOnScreen(window));
            app.reopen();
            QTRY_VERIFY_WITH_TIMEOUT(isOnScreen(window), 10000);
        }
    }
};

QTEST_MAIN(WaylandWindowLifecycleTest)
#include "WaylandWindowLifecycleTest.moc"
