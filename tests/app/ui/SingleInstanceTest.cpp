#include "AppStateFixture.h"
#include "MainWindowLifecycleDelegate.h"
#include "SentrelApp.h"
#include "SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

// Runs on a private session bus (dbus-run-session): this process is the running app, and the
// built program, started beside it, is the second launch.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

    // Starts the program as a second launch; its exit code, or -1 when it did not end in time.
    static int secondLaunch()
    {
        QProcess second;
        second.setProgram(QStringLiteral(SENTREL_BINARY));
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start();
        if (!second.waitForStarted(5000))
            return -2;
        // The running instance answers from this process's event loop, so wait in it.
        if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000)) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus");
    }

    void aSecondLaunchShowsTheRunningWindowAndEnds()
    {
        AppStateFixture f;
        SentrelApp app(&f.state);
        QTRY_COMPARE(app.windowDelegate()->dashboardWindow(), app.mainWindow());
        SingleInstance instance(QDBusConnection::sessionBus());
        QCOMPARE(instance.claim(), SingleInstance::Role::primary);
        connect(&instance, &SingleInstance::activationRequested, &app, &SentrelApp::reopen);
        QSignalSpy activated(&instance, &SingleInstance::activationRequested);
        app.mainWindow()->close(); // minimises
        QVERIFY(app.mainWindow()->isMinimized());

        QCOMPARE(secondLaunch(), 0);

        QTRY_COMPARE(activated.size(), 1);
        QTRY_VERIFY(!app.mainWindow()->isMinimized());
        QVERIFY(app.mainWindow()->isVisible());
        // Still the one owner of the name.
        QCOMPARE(QDBusConnection::sessionBus().interface()->serviceOwner(SingleInstance::serviceName).value(),
                 QDBusConnection::sessionBus().baseService());
    }

    void twoLaunchesOfTheProgramRunOneApp()
    {
        // The first launch is the program too; with no keychain on this bus it has no key and
        // sends nothing.
        QProcess first;
        first.setProgram(QStringLiteral(SENTREL_BINARY));
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start();
        QVERIFY(first.waitForStarted(5000));
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        QTRY_VERIFY_WITH_TIMEOUT(bus->isServiceRegistered(SingleInstance::serviceName), 10000);
        QCOMPARE(qint64(bus->servicePid(SingleInstance::serviceName).value()), first.processId());

        QCOMPARE(secondLaunch(), 0);

        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(qint64(bus->servicePid(SingleInstance::serviceName).value()), first.processId());
        first.terminate();
        if (!first.waitForFinished(5000)) {
            first.kill();
            first.waitForFinished();
        }
    }

    void theNameIsFreeAgainOnceTheRunningInstanceEnds()
    {
        {
            SingleInstance first(QDBusConnection::sessionBus());
            QCOMPARE(first.claim(), SingleInstance::Role::primary);
        }
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(SingleInstance::serviceName));
        SingleInstance next(QDBusConnection::sessionBus());
        QCOMPARE(next.claim(), SingleInstance::Role::primary);
    }

    void withoutASessionBusTheAppStartsOnItsOwn()
    {
        SingleInstance instance(QDBusConnection(QStringLiteral("no such connection")));
        QCOMPARE(instance.claim(), SingleInstance::Role::alone);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
