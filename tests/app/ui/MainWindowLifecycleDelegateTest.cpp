#include "MainWindowLifecycleDelegate.h"

#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QtTest>

#include <memory>

class MainWindowLifecycleDelegateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // Windows of a test must not leak into the next one's window list.
        for (QWidget *widget : QApplication::topLevelWidgets())
            delete widget;
    }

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

    void reopeningAnswersTrueEvenWithoutAWindow()
    {
        MainWindowLifecycleDelegate delegate;
        QVERIFY(delegate.applicationShouldHandleReopen());
        QVERIFY(!delegate.dashboardWindow());
    }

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

QTEST_MAIN(MainWindowLifecycleDelegateTest)
#include "MainWindowLifecycleDelegateTest.moc"
