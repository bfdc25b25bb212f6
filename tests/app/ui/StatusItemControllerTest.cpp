/*
 * Exercises the status item controller on a desktop with no tray. Each case fills a snapshot and a
 * clock, which the controller reads through lambdas, then builds or rebuilds the menu and checks
 * the resulting texts, icons, tips, signals and menu lifetimes. init resets the snapshot to two
 * operational pages refreshed two minutes before now and makes a fresh controller. cleanup drops
 * the controller and deletes every top-level widget, so no menu or window carries over between
 * cases. Several cases rely on work deferred to the event loop, so they first check that nothing
 * has happened yet and then wait with QTRY.
 */
#include "Contrast.h"
#include "MainWindowLifecycleDelegate.h"
#include "MarqueeText.h"
#include "NotificationCenter.h"
#include "StatusItemController.h"

#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QtTest>

using OverallStatus = AppStateManager::OverallStatus;

namespace {

// Fixed UTC moment used as the snapshot's last refresh; init sets now 120 seconds later, which the
// menu shows as "Updated 2m ago".
const QDateTime start(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Builds an operational status page with the given id and name, for cases that add pages or
// replace the list.
StatusPage page(const QString &id, const QString &name)
{
    StatusPage page;
    page.id = id;
    page.name = name;
    page.status = StatusPage::StatusPageStatus::operational;
    return page;
}

// Lists a menu's entries in order, writing each separator as "---", so a whole menu can be
// compared with one QStringList.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

// Returns the first entry whose text matches exactly, or null when none does; an ampersand must be
// passed doubled, as in "R&&D".
QAction *actionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Counts the entries menus take in and the changes they are told of for entries they hold.
class MenuEventCounter : public QObject
{
public:
    int added = 0;
    int changed = 0;

protected:
    // Counts only events sent to menus; returning the base result lets every event through, so
    // installing it on the application leaves behaviour unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (qobject_cast<QMenu *>(watched)) {
            if (event->type() == QEvent::ActionAdded)
                ++added;
            else if (event->type() == QEvent::ActionChanged)
                ++changed;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class StatusItemControllerTest : public QObject
{
    Q_OBJECT

private:
    // What the controller's provider returns; a change here shows only at the controller's next
    // rebuild.
    StatusMenuModel::Snapshot snapshot;
    // Clock the controller reads through setNow, which fixes relative ages such as "2m ago".
    QDateTime now;
    std::unique_ptr<StatusItemController> controller;

    // Both lambdas capture this, so the controller reads the fields as they are when it asks, not
    // as they were when it was made.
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
        // The "R&D" page checks the escaping of ampersands in menu texts.
        snapshot.statusPages = {page("p1", "Web"), page("rd", "R&D")};
        now = start.addSecs(120);
        makeController();
    }

    void cleanup()
    {
        controller.reset();
        // Deletes every top-level widget, including windows a case opened and menus left behind,
        // so the next case starts with none.
        for (QWidget *widget : QApplication::topLevelWidgets())
            delete widget;
    }

    // Before setupMenuBar, an update draws nothing: neither a tray icon nor a menu exists.
    void nothingIsDrawnBeforeSetUp()
    {
        controller->updateMenuBar();
        QVERIFY(!controller->trayIcon());
        QVERIFY(!controller->menu());
    }

    void theTrayShowsTheStateAndItsMenu()
    {
        controller->setupMenuBar();
        // Offscreen has no tray: everything is drawn, but no tray icon is made.
        QVERIFY(!controller->trayIcon());
        QVERIFY(controller->menu());
        // The tip joins the overall state and the age; lastRefresh is 120 seconds before now,
        // hence "2m".
        QCOMPARE(controller->toolTip(), QStringLiteral("All systems operational \u2022 Updated 2m ago"));
        QVERIFY(!controller->icon().isNull());
        QCOMPARE(controller->currentSymbol(), QStringLiteral("checkmark.circle.fill"));
        // The page named "R&D" appears as "R&&D", where the doubled ampersand shows one '&'.
        QCOMPARE(actionTexts(controller->menu()),
                 (QStringList{"Operational", "Updated 2m ago", "---", "Web", "R&&D", "---", "Refresh", "Open Dashboard",
                              "Check for Updates\u2026", "---", "Quit"}));

        QAction *rd = actionNamed(controller->menu(), "R&&D");
        // Each page entry carries its page id in its data.
        QCOMPARE(rd->data().toString(), QStringLiteral("rd"));
        QTextDocument tip; // what the tip shows: the status as written
        tip.setHtml(rd->toolTip());
        QCOMPARE(tip.toPlainText(), QStringLiteral("Operational"));
        QVERIFY(!rd->icon().isNull());
        // The status line at the top is a disabled header, not a command.
        QVERIFY(!actionNamed(controller->menu(), "Operational")->isEnabled());
        QCOMPARE(actionNamed(controller->menu(), "Refresh")->shortcut(), QKeySequence("Ctrl+R"));
        QCOMPARE(actionNamed(controller->menu(), "Quit")->shortcut(), QKeySequence("Ctrl+Q"));
    }

    void choosingAPagePostsItsIdAndBringsTheDashboardForward()
    {
        // The delegate takes the shown window as the dashboard, and closing then only minimises
        // it, as the following check confirms.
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
        // Triggering posts nothing at once. The post arrives on a later turn of the event loop,
        // carries the page id, and the dashboard is no longer minimised.
        QCOMPARE(posted.size(), 0);
        QTRY_COMPARE(posted.size(), 1);
        QCOMPARE(posted.first().first().toString(), QStringLiteral("rd"));
        QVERIFY(!window->isMinimized());
    }

    // A menu the desktop shows over D-Bus sends it every change of an entry it holds. Entries go in
    // whole, so a rebuild sends each entry once, however many pages the account has.
    void entriesGoInWhole()
    {
        // Adds 50 pages, for 52 in all, so a rebuild holds many entries.
        for (int i = 0; i < 50; ++i)
            snapshot.statusPages.append(page(QStringLiteral("page%1").arg(i), QStringLiteral("Page %1").arg(i)));
        controller->setupMenuBar();
        MenuEventCounter counter;
        // The filter is installed only around updateMenuBar, so only the rebuild's events are
        // counted.
        qApp->installEventFilter(&counter);
        controller->updateMenuBar();
        qApp->removeEventFilter(&counter);
        // Each entry of the rebuilt menu is added exactly once and never changed afterwards, so
        // its data, icon and icon visibility must already be set when it goes in, as the checks
        // below confirm.
        QCOMPARE(counter.added, controller->menu()->actions().size());
        QCOMPARE(counter.changed, 0);
        QAction *web = actionNamed(controller->menu(), "Web");
        QVERIFY(web);
        QCOMPARE(web->data().toString(), QStringLiteral("p1"));
        QVERIFY(!web->icon().isNull());
        QVERIFY(web->isIconVisibleInMenu());
    }

    void aChangeIsDrawnOnTheNextTurn()
    {
        controller->setupMenuBar();
        QSignalSpy rebuilt(controller.get(), &StatusItemController::menuRebuilt);
        snapshot.overallStatus = OverallStatus::down;
        snapshot.statusPages.clear();
        // Two updates are scheduled before the loop runs. Nothing is rebuilt synchronously, and
        // the spy later sees two rebuilds.
        controller->scheduleUpdate();
        controller->scheduleUpdate();
        QCOMPARE(rebuilt.size(), 0);
        QTRY_COMPARE(rebuilt.size(), 2);
        QCOMPARE(controller->currentSymbol(), QStringLiteral("xmark.circle.fill"));
        // With no pages, the pages section holds a single "No Status Pages" entry between
        // separators.
        QCOMPARE(actionTexts(controller->menu()).mid(0, 5),
                 (QStringList{"Down", "Updated 2m ago", "---", "No Status Pages", "---"}));
    }

    void theTimerKeepsTheTimeCurrent()
    {
        // A 30 ms timestamp timer, so the case needs no long wait.
        controller->setTimestampInterval(std::chrono::milliseconds(30));
        controller->setupMenuBar();
        // Moves the clock to 7 minutes after the refresh. Only the timer, with no update call,
        // brings both the menu entry and the tip to "Updated 7m ago".
        now = start.addSecs(7 * 60);
        QTRY_COMPARE(actionTexts(controller->menu()).at(1), QStringLiteral("Updated 7m ago"));
        QCOMPARE(controller->toolTip(), QStringLiteral("All systems operational \u2022 Updated 7m ago"));
    }

    void refreshFromTheMenuSurvivesTheRebuildItCauses()
    {
        controller->setupMenuBar();
        // QPointer turns null once the menu is deleted, which shows when the old menu goes away.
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
        // The refresh signal is emitted on a later turn, not from inside trigger.
        QCOMPARE(refreshes, 0);
        QTRY_COMPARE(refreshes, 1);
        // The first menu is deleted only after its action has finished. The two rebuilds in the
        // slot leave a live menu that shows the new state.
        QTRY_VERIFY(!first);
        QCOMPARE(actionTexts(controller->menu()).first(), QStringLiteral("Degraded"));
        QVERIFY(controller->menu());
    }

    void anOpenMenuLivesUntilItCloses()
    {
        controller->setupMenuBar();
        QPointer<QMenu> open = controller->menu();
        // Opens the menu as a popup so the rebuild meets a menu that is showing.
        open->popup(QPoint(10, 10));
        QTRY_VERIFY(open->isVisible());
        controller->updateMenuBar();
        // The rebuild puts a new menu in place even while the old one is open.
        QVERIFY(controller->menu() != open);
        // 20 ms after the rebuild the open menu still exists; only hiding it lets it be deleted.
        QTest::qWait(20);
        QVERIFY(open);
        open->hide();
        QTRY_VERIFY(!open);
    }

    // The panel's colour is the desktop's, not the app's: a light app may sit under a dark top bar.
    // Every solid pixel of the icon stands out at 3:1 from a light and from a dark panel, whichever
    // theme the app itself has, and the symbol still says the status.
    void theIconStandsOutOnLightAndDarkPanels_data()
    {
        QTest::addColumn<QColor>("appWindow");
        QTest::addColumn<QColor>("appText");
        QTest::addColumn<QColor>("panel");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("symbol");
        // Two app palettes: a light window with dark text and a dark window with white text.
        const struct
        {
            const char *name;
            QColor window;
            QColor text;
        } apps[] = {{"light app", QColor(0xef, 0xef, 0xef), QColor(0x20, 0x20, 0x20)},
                    {"dark app", QColor(0x20, 0x20, 0x20), QColor(0xff, 0xff, 0xff)}};
        const struct
        {
            const char *name;
            QColor colour;
        } panels[] = {{"light panel", QColor(0xf0, 0xf0, 0xf0)}, {"dark panel", QColor(0x1e, 0x1e, 0x1e)}};
        // Each overall status with the symbol its icon must use.
        const struct
        {
            OverallStatus status;
            const char *symbol;
        } statuses[] = {{OverallStatus::operational, "checkmark.circle.fill"},
                        {OverallStatus::down, "xmark.circle.fill"},
                        {OverallStatus::maintenance, "wrench.and.screwdriver.fill"},
                        {OverallStatus::unknown, "questionmark.circle"}};
        // 2 apps × 2 panels × 4 statuses gives 16 rows.
        for (const auto &app : apps)
            for (const auto &panel : panels)
                for (const auto &status : statuses)
                    QTest::addRow("%s, %s, %s", app.name, panel.name, status.symbol)
                        << app.window << app.text << panel.colour << int(status.status) << QString(status.symbol);
    }
    void theIconStandsOutOnLightAndDarkPanels()
    {
        QFETCH(QColor, appWindow);
        QFETCH(QColor, appText);
        QFETCH(QColor, panel);
        QFETCH(int, status);
        QFETCH(QString, symbol);
        // Keeps the application palette so the theme can be undone once the icon is taken.
        const QPalette original = QApplication::palette();
        QPalette theme = original;
        theme.setColor(QPalette::Window, appWindow);
        theme.setColor(QPalette::WindowText, appText);
        QApplication::setPalette(theme);
        snapshot.overallStatus = OverallStatus(status);
        controller->setupMenuBar();
        QCOMPARE(controller->currentSymbol(), symbol);

        // The icon as the panel shows it: laid over the panel's colour.
        const QImage icon = controller->icon().pixmap(32).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        QApplication::setPalette(original);
        // An opaque image filled with the panel colour, with the icon drawn over it, gives what
        // the panel would show.
        QImage onPanel(icon.size(), QImage::Format_RGB32);
        onPanel.fill(panel);
        QPainter(&onPanel).drawImage(0, 0, icon);
        int solid = 0;
        // Starts high so the first solid pixel sets the minimum.
        double weakest = 21;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                // Only fully opaque pixels are measured; anti-aliased edges, which blend with the
                // panel, are skipped.
                if (qAlpha(icon.pixel(x, y)) < 255)
                    continue;
                ++solid;
                weakest = std::min(weakest, Contrast::ratio(onPanel.pixelColor(x, y), panel));
            }
        // Requires at least 31 solid pixels, so a near-empty icon cannot pass the contrast check
        // by having nothing to measure.
        QVERIFY2(solid > 30, "the icon draws next to nothing");
        // On failure, prints the weakest ratio found, for example "2.40:1".
        QVERIFY2(weakest >= 3.0, qPrintable(QStringLiteral("%1:1").arg(weakest, 0, 'f', 2)));
    }

    // Qt draws the menu itself where the tray has no D-Bus menu (XEmbed): there '&' marks an access
    // key and "&&" is one '&'. What the menu shows is the name as typed, with no access key.
    void theMenuShowsNamesAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        // Each row is a name whose underscores and ampersands must come out as typed.
        QTest::newRow("a lone underscore") << "_";
        QTest::newRow("a lone ampersand") << "&";
        QTest::newRow("two ampersands") << "&&";
        QTest::newRow("two underscores") << "__";
        QTest::newRow("underscore before a letter") << "_x";
        QTest::newRow("ampersand before a letter") << "&x";
        QTest::newRow("page with both") << "ops_eu & R&D";
        QTest::newRow("ampersand at the end") << "R&";
    }
    void theMenuShowsNamesAsTyped()
    {
        QFETCH(QString, name);
        snapshot.statusPages = {page("p1", name)};
        controller->setupMenuBar();
        const QList<QAction *> actions = controller->menu()->actions();
        // Finds the page's entry by its id in data, since its text is escaped.
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [](const QAction *a) { return a->data().toString() == QLatin1String("p1"); });
        QVERIFY(found != actions.end());
        const QString text = (*found)->text();
        // Qt's menu rules: "&&" shows one '&', "&x" underlines x and shows x.
        QString shown;
        bool accessKey = false;
        // Applies Qt's menu rules. An '&' with a character after it is dropped and that character
        // kept; if that character is not '&', it is an access key. A trailing lone '&' is kept as
        // is. "R&&D" gives "R&D" with no access key, while "&x" gives "x" with one.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
                ++i;
                accessKey = accessKey || text.at(i) != QLatin1Char('&');
            }
            shown += text.at(i);
        }
        // The text as shown must equal the name as typed.
        QCOMPARE(shown, name);
        QVERIFY2(!accessKey, qPrintable(text));
    }

    // A name as long as a message, or a letter under many marks, is cut to more than a screen
    // shows before the menu lays it out at every opening.
    void aNameAsLongAsAMessageIsCutForTheMenu_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // 20 characters repeated 50000 times make a million. The cut text begins with the escaped
        // ampersand and ends with an ellipsis.
        QTest::newRow("a megabyte of words") << QStringLiteral("Checkout & Payments ").repeated(50000)
                                             << QStringLiteral("Checkout && Payments Checkout") << QStringLiteral("\u2026");
        // One letter followed by 100000 combining marks, then " EU". The cut keeps the letter with
        // its first mark and the tail of eight marks plus " EU".
        QTest::newRow("a letter under many marks") << QStringLiteral("a") + QString(100000, QChar(0x301)) + QStringLiteral(" EU")
                                                   << QStringLiteral("a\u0301") << QString(8, QChar(0x301)) + QStringLiteral(" EU");
    }
    void aNameAsLongAsAMessageIsCutForTheMenu()
    {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, end);
        snapshot.statusPages = {page("p1", name)};
        controller->setupMenuBar();
        const QAction *action = nullptr;
        for (const QAction *a : controller->menu()->actions())
            action = a->data().toString() == QLatin1String("p1") ? a : action;
        QVERIFY(action);
        const QString text = action->text();
        // Whatever the name's length, the text stays within twice MarqueeText::longestLine plus
        // one.
        QVERIFY2(text.size() <= 2 * (MarqueeText::longestLine + 1), qPrintable(QString::number(text.size())));
        QVERIFY(text.startsWith(start));
        QVERIFY(text.endsWith(end));
    }

    void aBalloonFoldsTheSubtitleIntoTheBody_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown");
        // The subtitle becomes the first line and the message follows after a newline.
        QTest::newRow("title above message") << "DB down" << "We are on it." << "DB down\nWe are on it.";
        // An empty message leaves only the subtitle, with no trailing newline.
        QTest::newRow("an empty message leaves the title") << "DB down" << "" << "DB down";
        QTest::newRow("a message as long as a post-mortem is cut")
            << "DB down" << QStringLiteral("We are on it. ").repeated(10000)
            << QStringLiteral("DB down\n") + QStringLiteral("We are on it. ").repeated(10000).left(LocalNotification::longestText - 8)
                   + QChar(0x2026);
    }
    void aBalloonFoldsTheSubtitleIntoTheBody()
    {
        QFETCH(QString, subtitle);
        QFETCH(QString, body);
        QFETCH(QString, shown);
        // An incident notification whose subtitle and body vary by row.
        LocalNotification notification{"incident-1", "New Incident", subtitle, body, {}};
        QCOMPARE(StatusItemController::balloonBody(notification), shown);
    }

    void commandsAreAnnounced_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("signal");
        // SIGNAL gives the signature string that QSignalSpy's const char * constructor takes.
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
        // Waits for the signal, which may be emitted on a later turn rather than during trigger.
        QTRY_COMPARE(spy.size(), 1);
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a case, with init and
// cleanup around each.
QTEST_MAIN(StatusItemControllerTest)
#include "StatusItemControllerTest.moc"
