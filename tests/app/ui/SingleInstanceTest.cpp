/*
 * Tests that claiming the session-bus name through SingleInstance keeps a single app running. The
 * first claimer becomes primary; a second launch of the built program makes the running instance
 * emit activationRequested and itself exits with 0; the app's reopen slot then restores the
 * minimised window. The tests also check how a launcher's activation token travels: a well-formed
 * one is handed over, seen by the window's activation and left in no environment afterwards, while
 * a malformed one is dropped and the window still comes. The name is free again once its instance
 * is destroyed, and with no bus connection claim reports alone.
 */
#include "AppStateFixture.h"
#include "MainWindowLifecycleDelegate.h"
#include "SentrelApp.h"
#include "SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

// Runs on a private session bus (dbus-run-session): this process is the running app, and the
// built program, started beside it, is the second launch.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

    // Starts the program as a second launch, with `environment` added to this process's own less
    // any activation token; its exit code, or -1 when it did not end in time.
    static int secondLaunch(const QMap<QString, QString> &environment = {})
    {
        QProcess second;
        second.setProgram(QStringLiteral(SENTREL_BINARY));
        QProcessEnvironment launched = QProcessEnvironment::systemEnvironment();
        // Tokens this process happens to carry are removed, so the only token a launch hands over
        // is one a test passes in.
        launched.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        launched.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            launched.insert(it.key(), it.value());
        second.setProcessEnvironment(launched);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start();
        // -2 marks a program that never started and -3 one that did not exit normally; tests
        // expect 0.
        if (!second.waitForStarted(5000))
            return -2;
        // The running instance answers from this process's event loop, so wait in it.
        if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000)) {
            // A launch still running after ten seconds is killed and reaped, so it does not
            // outlive the test.
            second.kill();
            second.waitForFinished();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fails early without a session bus, since claims and launches need one.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus");
        // Tokens come from the second launches only.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        qunsetenv("DESKTOP_STARTUP_ID");
    }

    void aSecondLaunchShowsTheRunningWindowAndEnds()
    {
        AppStateFixture f;
        SentrelApp app(&f.state);
        QTRY_COMPARE(app.windowDelegate()->dashboardWindow(), app.mainWindow());
        // Claimed after the app is up, so this process owns the name and the second launch finds
        // it taken.
        SingleInstance instance(QDBusConnection::sessionBus());
        QCOMPARE(instance.claim(), SingleInstance::Role::primary);
        connect(&instance, &SingleInstance::activationRequested, &app, &SentrelApp::reopen);
        QSignalSpy activated(&instance, &SingleInstance::activationRequested);
        app.mainWindow()->close(); // minimises
        QVERIFY(app.mainWindow()->isMinimized());

        // Exit code 0: the second launch reached the running instance and ended on its own.
        QCOMPARE(secondLaunch(), 0);

        QTRY_COMPARE(activated.size(), 1);
        // reopen, connected above, restores the window from its minimised state.
        QTRY_VERIFY(!app.mainWindow()->isMinimized());
        QVERIFY(app.mainWindow()->isVisible());
        // Still the one owner of the name.
        QCOMPARE(QDBusConnection::sessionBus().interface()->serviceOwner(SingleInstance::serviceName).value(),
                 QDBusConnection::sessionBus().baseService());
    }

    void aSecondLaunchHandsOverItsLaunchersToken_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("handedOver");
        QTest::newRow("a Wayland token") << "XDG_ACTIVATION_TOKEN" << "wl-6f1b2c_x" << "wl-6f1b2c_x";
        QTest::newRow("an X11 startup id") << "DESKTOP_STARTUP_ID" << "kwin-77-host_TIME9" << "kwin-77-host_TIME9";
        QTest::newRow("none") << "" << "" << "";
        // The semicolon, line break and equals sign make this value malformed, so an empty token
        // is expected.
        QTest::newRow("a malformed token is not handed over")
            << "XDG_ACTIVATION_TOKEN" << "x;y\nDISPLAY=:9" << "";
    }

    void aSecondLaunchHandsOverItsLaunchersToken()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, handedOver);
        // Cleared so that a token left by an earlier row cannot pass for this row's.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        AppStateFixture f;
        SentrelApp app(&f.state);
        QTRY_COMPARE(app.windowDelegate()->dashboardWindow(), app.mainWindow());
        // What the platform finds when the window asks to be activated (offscreen takes the token
        // as Wayland does).
        QStringList seen;
        // Replaces how the delegate activates the window: it records the token visible in this
        // process's environment at that moment, then activates as usual.
        app.windowDelegate()->setActivation([&seen](QWidget *window) {
            seen << qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
            window->activateWindow();
        });
        SingleInstance instance(QDBusConnection::sessionBus());
        QCOMPARE(instance.claim(), SingleInstance::Role::primary);
        connect(&instance, &SingleInstance::activationRequested, &app, &SentrelApp::reopen);
        QSignalSpy activated(&instance, &SingleInstance::activationRequested);
        app.mainWindow()->close();

        QMap<QString, QString> environment;
        if (!variable.isEmpty())
            environment.insert(variable, value);
        QCOMPARE(secondLaunch(environment), 0);

        QTRY_COMPARE(activated.size(), 1);
        // The signal's one argument is the handed-over token, empty when there was none or it was
        // malformed.
        QCOMPARE(activated.at(0).at(0).toString(), handedOver);
        QTRY_VERIFY(!app.mainWindow()->isMinimized());
        // Exactly one activation, and it saw just the handed-over token in the environment.
        QCOMPARE(seen, QStringList{handedOver});

        // Used once: a program started afterwards (a browser opening a link) does not get it.
        QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
        QProcess later;
        // env prints what a newly started child inherits; the bus address proves the output is a
        // real environment, and neither token variable may appear in it.
        later.start(QStringLiteral("env"), QStringList());
        QVERIFY(later.waitForFinished(30000));
        const QString inherited = QString::fromLocal8Bit(later.readAllStandardOutput());
        QVERIFY(inherited.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS=")));
        QVERIFY2(!inherited.contains(QStringLiteral("XDG_ACTIVATION_TOKEN=")), qPrintable(inherited));
        QVERIFY2(!inherited.contains(QStringLiteral("DESKTOP_STARTUP_ID=")), qPrintable(inherited));
    }

    void aCallersMalformedTokenIsDroppedButTheWindowStillComes_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("a line break") << "abc\ndef";
        QTest::newRow("a space") << "abc def";
        // 64 × 1024 = 65,536 characters.
        QTest::newRow("far too long") << QString(64 * 1024, QLatin1Char('t'));
        QTest::newRow("empty") << "";
    }

    void aCallersMalformedTokenIsDroppedButTheWindowStillComes()
    {
        // A caller other than the program: its own connection to the bus, so this process's
        // loop can answer it.
        QFETCH(QString, token);
        qunsetenv("XDG_ACTIVATION_TOKEN");
        SingleInstance instance(QDBusConnection::sessionBus());
        QCOMPARE(instance.claim(), SingleInstance::Role::primary);
        QSignalSpy activated(&instance, &SingleInstance::activationRequested);
        // A second named connection, so the call arrives from a sender other than the name's
        // owner.
        QDBusConnection caller = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
        QVERIFY(caller.isConnected());
        QDBusMessage call = QDBusMessage::createMethodCall(SingleInstance::serviceName, SingleInstance::objectPath,
                                                           SingleInstance::interfaceName, QStringLiteral("Activate"));
        call << token;
        // Asynchronous, so QTRY_VERIFY keeps this process's loop running while the instance in
        // this same process answers.
        QDBusPendingCallWatcher answer(caller.asyncCall(call));
        QTRY_VERIFY(answer.isFinished());
        // The call itself succeeds; only the token is dropped.
        QVERIFY2(!answer.isError(), qPrintable(answer.error().message()));
        QTRY_COMPARE(activated.size(), 1);
        // activationRequested still fires, with an empty token, and no token reaches the
        // environment.
        QCOMPARE(activated.at(0).at(0).toString(), QString());
        QVERIFY(qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN"));
        QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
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
        // The name belongs to the first launch's process, not to this test.
        QCOMPARE(qint64(bus->servicePid(SingleInstance::serviceName).value()), first.processId());

        QCOMPARE(secondLaunch(), 0);

        // After the second launch has ended, the first is still running and still owns the name.
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(qint64(bus->servicePid(SingleInstance::serviceName).value()), first.processId());
        // terminate asks it to end; kill follows only if it has not ended within five seconds.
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
        // The closing scope destroyed the first instance, which released the name, so the next
        // claim is primary again.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(SingleInstance::serviceName));
        SingleInstance next(QDBusConnection::sessionBus());
        QCOMPARE(next.claim(), SingleInstance::Role::primary);
    }

    void withoutASessionBusTheAppStartsOnItsOwn()
    {
        // A connection by a name never opened is not connected, so claim gives alone instead of
        // primary.
        SingleInstance instance(QDBusConnection(QStringLiteral("no such connection")));
        QCOMPARE(instance.claim(), SingleInstance::Role::alone);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
