#include "MainWindowLifecycleDelegate.h"
#include "NotificationCenter.h"
#include "StatusItemController.h"

#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QtTest>

using OverallStatus = AppStateManager::OverallStatus;

namespace {

const QDateTime start(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

StatusPage page(const QString &id, const QString &name)
{
    StatusPage page;
    page.id = id;
    page.name = name;
    page.status = StatusPage::StatusPageStatus::operational;
    return page;
}

QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

QAction *actionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

class StatusItemControllerTest : public QObject
{
    Q_OBJECT

private:
    StatusMenuModel::Snapshot snapshot;
    QDateTime now;
    std::unique_ptr<StatusItemController> controller;

    void makeController()
    {
        controller = std::make_unique<StatusItemController>([this] { return snapshot; });
        controller->setNow([this] { return now; });
    }

private Q_SLOTS:
    void init()
    {
        snapshot = {};
        snapshot.overallStatus = OverallStatus::operational;
        snapshot.lastRefresh = start;
        snapshot.statusPages = {page("p1", "Web"), page("rd", "R&D")};
        now = start.addSecs(120);
        makeController();
    }

    void cleanup()
    {
        controller.reset();
        for (QWidget *widget : QApplication::topLevelWidgets())
            delete widget;
    }

    void nothingIsDrawnBeforeSetUp()
    {
        controller->updateMenuBar();
        QVERIFY(!controller->trayIcon());
        QVERIFY(!controller->menu());
    }

    void theTrayShowsTheStateAndItsMenu()
    {
        controller->setupMenuBar();
        QSystemTrayIcon *tray = controller->trayIcon();
        QVERIFY(tray);
        QCOMPARE(tray->contextMenu(), controller->menu());
        QCOMPARE(tray->toolTip(), QStringLiteral("All systems operational \u2022 Updated 2m ago"));
        QVERIFY(!tray->icon().isNull());
        QCOMPARE(controller->currentSymbol(), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(actionTexts(controller->menu()),
                 (QStringList{"Operational", "Updated 2m ago", "---", "Web", "R&&D", "---", "Refresh", "Open Dashboard",
                              "Check for Updates\u2026", "---", "Quit"}));

        QAction *rd = actionNamed(controller->menu(), "R&&D");
        QCOMPARE(rd->data().toString(), QStringLiteral("rd"));
        QTextDocument tip; // what the tip shows: the status as written
        tip.setHtml(rd->toolTip());
        QCOMPARE(tip.toPlainText(), QStringLiteral("Operational"));
        QVERIFY(!rd->icon().isNull());
        QVERIFY(!actionNamed(controller->menu(), "Operational")->isEnabled());
        QCOMPARE(actionNamed(controller->menu(), "Refresh")->shortcut(), QKeySequence("Ctrl+R"));
        QCOMPARE(actionNamed(controller->menu(), "Quit")->shortcut(), QKeySequence("Ctrl+Q"));
    }

    void choosingAPagePostsItsIdAndBringsTheDashboardForward()
    {
        MainWindowLifecycleDelegate delegate;
        delegate.install();
        auto *window = new QMainWindow;
        window->show();
        QTRY_VERIFY(delegate.dashboardWindow());
        window->close();
        QVERIFY(window->isMinimized());

        controller->setupMenuBar();
        QSignalSpy posted(NotificationCenter::defaultCenter(), &NotificationCenter::openStatusPage);
        actionNamed(controller->menu(), "R&&D")->trigger();
        QCOMPARE(posted.size(), 0);
        QTRY_COMPARE(posted.size(), 1);
        QCOMPARE(posted.first().first().toString(), QStringLiteral("rd"));
        QVERIFY(!window->isMinimized());
    }

    void aChangeIsDrawnOnTheNextTurn()
    {
        controller->setupMenuBar();
        QSignalSpy rebuilt(controller.get(), &StatusItemController::menuRebuilt);
        snapshot.overallStatus = OverallStatus::down;
        snapshot.statusPages.clear();
        controller->scheduleUpdate();
        controller->scheduleUpdate();
        QCOMPARE(rebuilt.size(), 0);
        QTRY_COMPARE(rebuilt.size(), 2);
        QCOMPARE(controller->currentSymbol(), QStringLiteral("xmark.circle.fill"));
        QCOMPARE(actionTexts(controller->menu()).mid(0, 5),
                 (QStringList{"Down", "Updated 2m ago", "---", "No Status Pages", "---"}));
    }

    void theTimerKeepsTheTimeCurrent()
    {
        controller->setTimestampInterval(std::chrono::milliseconds(30));
        controller->setupMenuBar();
        now = start.addSecs(7 * 60);
        QTRY_COMPARE(actionTexts(controller->menu()).at(1), QStringLiteral("Updated 7m ago"));
        QCOMPARE(controller->trayIcon()->toolTip(), QStringLiteral("All systems operational \u2022 Updated 7m ago"));
    }

    void refreshFromTheMenuSurvivesTheRebuildItCauses()
    {
        controller->setupMenuBar();
        QPointer<QMenu> first = controller->menu();
        int refreshes = 0;
        // A refresh that publishes at once rebuilds the menu whose action started it.
        connect(controller.get(), &StatusItemController::refreshRequested, this, [&] {
            ++refreshes;
            snapshot.overallStatus = OverallStatus::degraded;
            controller->updateMenuBar();
            controller->updateMenuBar();
        });
        actionNamed(first, "Refresh")->trigger();
        QCOMPARE(refreshes, 0);
        QTRY_COMPARE(refreshes, 1);
        QTRY_VERIFY(!first);
        QCOMPARE(actionTexts(controller->menu()).first(), QStringLiteral("Degraded"));
        QCOMPARE(controller->trayIcon()->contextMenu(), controller->menu());
    }

    void anOpenMenuLivesUntilItCloses()
    {
        controller->setupMenuBar();
        QPointer<QMenu> open = controller->menu();
        open->popup(QPoint(10, 10));
        QTRY_VERIFY(open->isVisible());
        controller->updateMenuBar();
        QVERIFY(controller->menu() != open);
        QTest::qWait(20);
        QVERIFY(open);
        open->hide();
        QTRY_VERIFY(!open);
    }

    void theIconFollowsALightOrDarkTheme()
    {
        const QPalette original = QApplication::palette();
        auto glyphColor = [this] {
            const QImage image = controller->trayIcon()->icon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
            return QColor(image.pixel(16, 2)); // the top of the filled circle
        };
        QPalette light = original;
        light.setColor(QPalette::Window, Qt::white);
        QApplication::setPalette(light);
        controller->setupMenuBar();
        QVERIFY(glyphColor().lightnessF() < 0.3);

        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        QApplication::setPalette(dark);
        QTRY_VERIFY(glyphColor().lightnessF() > 0.9);
        QApplication::setPalette(original);
    }

    void aBalloonFoldsTheSubtitleIntoTheBody_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("title above message") << "DB down" << "We are on it." << "DB down\nWe are on it.";
        QTest::newRow("an empty message leaves the title") << "DB down" << "" << "DB down";
    }
    void aBalloonFoldsTheSubtitleIntoTheBody()
    {
        QFETCH(QString, subtitle);
        QFETCH(QString, body);
        QFETCH(QString, shown);
        LocalNotification notification{"incident-1", "New Incident", subtitle, body, {}};
        QCOMPARE(StatusItemController::balloonBody(notification), shown);
    }

    void commandsAreAnnounced_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("Open Dashboard") << "Open Dashboard" << QByteArray(SIGNAL(openDashboardRequested()));
        QTest::newRow("Check for Updates") << "Check for Updates\u2026" << QByteArray(SIGNAL(checkForUpdatesRequested()));
        QTest::newRow("Quit") << "Quit" << QByteArray(SIGNAL(quitRequested()));
    }
    void commandsAreAnnounced()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, signal);
        controller->setupMenuBar();
        QSignalSpy spy(controller.get(), signal.constData());
        actionNamed(controller->menu(), title)->trigger();
        QTRY_COMPARE(spy.size(), 1);
    }
};

QTEST_MAIN(StatusItemControllerTest)
#include "StatusItemControllerTest.moc"
