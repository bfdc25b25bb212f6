/*
 * Drives MainWindowLifecycleDelegate through Qt Test. A close of the adopted window is refused and
 * minimises or hides it, depending on the platform name. Either way back, openDashboardWindow or
 * applicationShouldHandleReopen, brings the same window back with its widgets intact. Reopening
 * passes a launcher token through the environment only when it is well formed. Adoption takes a
 * shown QMainWindow, keeps the first one it holds, and happens a turn after install() rather than
 * at once.
 */
#include "MainWindowLifecycleDelegate.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QtTest>

#include <memory>

using CloseAction = MainWindowLifecycleDelegate::CloseAction;

namespace {

// The two ways back: the tray's "Open Dashboard" and reopening the app (tray icon, second launch).
enum class WayBack { openDashboard, reopen };

// Without a token, so these rows check restoring only; the token rules are tested separately.
void comeBack(MainWindowLifecycleDelegate &delegate, WayBack way)
{
    if (way == WayBack::openDashboard)
        openDashboardWindow();
    else
        delegate.applicationShouldHandleReopen();
}

} // namespace

// Lets a data row carry WayBack through addColumn and QFETCH.
Q_DECLARE_METATYPE(WayBack)

class MainWindowLifecycleDelegateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row, so windows a test creates but never deletes
    // are destroyed here.
    void cleanup()
    {
        // Windows of a test must not leak into the next one's window list.
        for (QWidget *widget : QApplication::topLevelWidgets())
            delete widget;
    }

    // Attached by hand, without install(). close() returns false because the close is refused, and
    // the window ends minimised, not hidden.
    void closingTheWindowMinimisesIt()
    {
        MainWindowLifecycleDelegate delegate;
        auto *window = new QMainWindow;
        window->show();
        delegate.attachDashboardWindow();
        QCOMPARE(delegate.dashboardWindow(), window);

        QVERIFY(!window->close());
        QVERIFY(window->isMinimized());
        QVERIFY(!window->isHidden());
    }

    // Only the Wayland names hide. X11, offscreen and an empty name all minimise: for example
    // "wayland-egl" gives hide, while "" gives minimise.
    void closeActionFollowsThePlatform_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<CloseAction>("expected");
        QTest::newRow("X11 can restore a minimised window") << "xcb" << CloseAction::minimise;
        QTest::newRow("Wayland cannot") << "wayland" << CloseAction::hide;
        QTest::newRow("nor Wayland with EGL") << "wayland-egl" << CloseAction::hide;
        QTest::newRow("nor Wayland with an X composite buffer") << "wayland-xcomposite-glx" << CloseAction::hide;
        QTest::newRow("offscreen keeps minimising") << "offscreen" << CloseAction::minimise;
        QTest::newRow("a platform not named") << "" << CloseAction::minimise;
    }

    void closeActionFollowsThePlatform()
    {
        QFETCH(QString, platform);
        QFETCH(CloseAction, expected);
        QCOMPARE(MainWindowLifecycleDelegate::closeActionFor(platform), expected);
    }

    // Offscreen is mapped like Wayland, reading XDG_ACTIVATION_TOKEN on each activation. The
    // reopen test below relies on that to watch the token on the offscreen platform.
    void theTokenGoesWhereThePlatformReadsIt_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("onlyAtStart");
        QTest::newRow("X11 reads the startup id at start only") << "xcb" << QByteArray("DESKTOP_STARTUP_ID") << true;
        QTest::newRow("Wayland reads its token on each activation")
            << "wayland" << QByteArray("XDG_ACTIVATION_TOKEN") << false;
        QTest::newRow("Wayland with EGL too") << "wayland-egl" << QByteArray("XDG_ACTIVATION_TOKEN") << false;
        QTest::newRow("offscreen as Wayland") << "offscreen" << QByteArray("XDG_ACTIVATION_TOKEN") << false;
    }

    void theTokenGoesWhereThePlatformReadsIt()
    {
        QFETCH(QString, platform);
        QFETCH(QByteArray, variable);
        QFETCH(bool, onlyAtStart);
        QCOMPARE(MainWindowLifecycleDelegate::activationTokenVariable(platform), variable);
        QCOMPARE(MainWindowLifecycleDelegate::takesTokenOnlyAtStart(platform), onlyAtStart);
    }

    // All four pairs of close action and way back.
    void theWindowComesBackWithItsState_data()
    {
        QTest::addColumn<CloseAction>("closeAction");
        QTest::addColumn<WayBack>("way");
        QTest::newRow("minimised, Open Dashboard") << CloseAction::minimise << WayBack::openDashboard;
        QTest::newRow("minimised, reopened") << CloseAction::minimise << WayBack::reopen;
        QTest::newRow("hidden, Open Dashboard") << CloseAction::hide << WayBack::openDashboard;
        QTest::newRow("hidden, reopened") << CloseAction::hide << WayBack::reopen;
    }

    void theWindowComesBackWithItsState()
    {
        QFETCH(CloseAction, closeAction);
        QFETCH(WayBack, way);
        auto delegate = std::make_unique<MainWindowLifecycleDelegate>();
        delegate->install();
        delegate->setCloseAction(closeAction);
        auto *window = new QMainWindow;
        auto *typed = new QLineEdit;
        window->setCentralWidget(typed);
        typed->setText(QStringLiteral("half-written update"));
        window->show();
        // install() adopts on a later event-loop turn, so the check retries until the window is
        // held.
        QTRY_COMPARE(delegate->dashboardWindow(), window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // Exactly one of minimised and hidden holds after the refused close, matching the action
        // set.
        QVERIFY(!window->close());
        QCOMPARE(window->isMinimized(), closeAction == CloseAction::minimise);
        QCOMPARE(window->isHidden(), closeAction == CloseAction::hide);

        comeBack(*delegate, way);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The same window, the same central widget and its typed text all survive, so coming back
        // restores the window rather than rebuilding it.
        QCOMPARE(delegate->dashboardWindow(), window);
        QCOMPARE(window->centralWidget(), typed);
        QCOMPARE(typed->text(), QStringLiteral("half-written update"));
    }

    // Letters, digits, '_', '-' and '/' pass unchanged. An empty token, a line break, a space, a
    // control character, a non-ASCII letter, or 257 characters each give an empty value.
    void reopeningHandsAWellFormedTokenToThePlatform_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("a launcher's token") << "kwin-9f2c1e_TIME2040" << QByteArray("kwin-9f2c1e_TIME2040");
        QTest::newRow("a startup id with slashes") << "gnome-shell/Sentrel/2081-0-host_TIME18"
                                                   << QByteArray("gnome-shell/Sentrel/2081-0-host_TIME18");
        QTest::newRow("no token") << "" << QByteArray();
        QTest::newRow("a line break") << "abc\nDISPLAY=:9" << QByteArray();
        QTest::newRow("a space") << "abc def" << QByteArray();
        QTest::newRow("a control character") << QStringLiteral("abc\x01") << QByteArray();
        QTest::newRow("beyond ASCII") << QStringLiteral("caf\u00e9") << QByteArray();
        QTest::newRow("longer than any launcher's") << QString(257, QLatin1Char('a')) << QByteArray();
    }

    void reopeningHandsAWellFormedTokenToThePlatform()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, expected);
        // Offscreen takes the token the way Wayland does: from the environment, when the window
        // asks to be activated.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        MainWindowLifecycleDelegate delegate;
        delegate.install();
        QList<QByteArray> seen;
        // Replaces the activation step. It records the variable as it stands at that moment, then
        // activates the window.
        delegate.setActivation([&seen](QWidget *window) {
            seen << qgetenv("XDG_ACTIVATION_TOKEN");
            window->activateWindow();
        });
        auto *window = new QMainWindow;
        window->show();
        delegate.attachDashboardWindow();
        window->showMinimized();

        QVERIFY(delegate.applicationShouldHandleReopen(token));
        // One activation only, with the token already filtered.
        QCOMPARE(seen, QList<QByteArray>{expected});
        // Used once: nothing started later inherits it.
        QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
        QVERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());

        // The window brought forward without a launch has no token to give.
        seen.clear();
        window->showMinimized();
        // With no launch behind it, the activation finds the variable unset, so qgetenv yields an
        // empty array.
        openDashboardWindow();
        QCOMPARE(seen, QList<QByteArray>{QByteArray()});
    }

    // Neither a QMenu nor a shown QDialog is adopted. Once a QMainWindow shows, the next attach
    // takes it.
    void withoutAWindowNothingIsAdoptedUntilOneExists()
    {
        MainWindowLifecycleDelegate delegate;
        auto *menu = new QMenu;
        auto *dialog = new QDialog;
        dialog->show();
        delegate.attachDashboardWindow();
        QVERIFY(!delegate.dashboardWindow());
        delete menu;

        auto *window = new QMainWindow;
        window->show();
        delegate.attachDashboardWindow();
        QCOMPARE(delegate.dashboardWindow(), window);
    }

    // A second attach keeps the first window. Once that window is deleted the delegate holds
    // nothing, and the next attach finds the remaining one.
    void aHeldWindowIsNeverReplaced()
    {
        MainWindowLifecycleDelegate delegate;
        auto *first = new QMainWindow;
        first->show();
        delegate.attachDashboardWindow();
        auto *second = new QMainWindow;
        second->show();
        delegate.attachDashboardWindow();
        QCOMPARE(delegate.dashboardWindow(), first);

        delete first;
        QVERIFY(!delegate.dashboardWindow());
        delegate.attachDashboardWindow();
        QCOMPARE(delegate.dashboardWindow(), second);
    }

    // Right after install() nothing is held yet, and the window is adopted only on a later turn.
    // installed() then returns this delegate.
    void installingAdoptsTheWindowOnALaterTurn()
    {
        MainWindowLifecycleDelegate delegate;
        delegate.install();
        auto *window = new QMainWindow;
        window->show();
        QVERIFY(!delegate.dashboardWindow());
        QTRY_COMPARE(delegate.dashboardWindow(), window);
        QCOMPARE(MainWindowLifecycleDelegate::installed(), &delegate);
    }

    void openDashboardWindowRestoresAMinimisedWindow()
    {
        auto delegate = std::make_unique<MainWindowLifecycleDelegate>();
        delegate->install();
        auto *window = new QMainWindow;
        window->show();
        QTRY_COMPARE(delegate->dashboardWindow(), window);
        window->close();
        QVERIFY(window->isMinimized());

        openDashboardWindow();
        QVERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());
        QCOMPARE(delegate->dashboardWindow(), window);
    }

    // Returns true even with no window to bring back, and adopts nothing.
    void reopeningAnswersTrueEvenWithoutAWindow()
    {
        MainWindowLifecycleDelegate delegate;
        QVERIFY(delegate.applicationShouldHandleReopen());
        QVERIFY(!delegate.dashboardWindow());
    }

    // The delegates of earlier tests were destroyed at their end, so none is installed.
    // openDashboardWindow then restores every minimised window, both of them here.
    void withoutADelegateEveryWindowIsBroughtForward()
    {
        QVERIFY(!MainWindowLifecycleDelegate::installed());
        auto *a = new QMainWindow;
        auto *b = new QMainWindow;
        a->showMinimized();
        b->showMinimized();
        openDashboardWindow();
        QVERIFY(!a->isMinimized());
        QVERIFY(!b->isMinimized());
    }
};

// Creates the application object and runs each private slot, calling cleanup after each one.
QTEST_MAIN(MainWindowLifecycleDelegateTest)
#include "MainWindowLifecycleDelegateTest.moc"
