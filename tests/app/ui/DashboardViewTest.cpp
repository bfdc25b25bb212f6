/*
 * Drives DashboardView against FakeService, an HTTP service whose routes, delays and account data
 * each test sets. init builds a fresh FakeService, a key store holding "test-key", the API, a
 * notification sink, a reachability watch and an AppStateManager; cleanup destroys them in reverse
 * and resets Clock. Most tests call makeView, run refreshAndWait, then find widgets by object name
 * and check content, texts, selection, navigation depth, accessibility and layout. The data-driven
 * tests call contentFor, refreshStatus and intervalLabel directly and need no view.
 */
#include "RecordingNotificationSink.h"
#include "AccessibleNames.h"
#include "AppStateManager.h"
#include "Clock.h"
#include "DashboardListDelegate.h"
#include "DashboardView.h"
#include "FakeService.h"
#include "FocusChain.h"
#include "InMemoryKeyStore.h"
#include "KeyedListModel.h"
#include "NavigationStack.h"
#include "NotificationCenter.h"
#include "NotificationSink.h"
#include "ReachabilityWatch.h"
#include "RowListView.h"
#include "SettingsView.h"
#include "StatusPageAPI.h"
#include "StatusPageDetailView.h"
#include "StatusPageIncidentsView.h"
#include "StatusPageRow.h"
#include "ThemeReadability.h"
#include "Tint.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QAction>
#include <QLabel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <memory>

using namespace std::chrono_literals;
using Content = DashboardView::Content;
using Kind = DashboardView::RefreshStatus::Kind;

namespace {

// Single quotes stand for double quotes, to keep the JSON readable.
const QByteArray account = QByteArray(
    "{"
    "  'pages': ["
    "    {'id': 'p1', 'name': 'Checkout', 'status': 'operational', 'url': 'https://status.example.com'},"
    "    {'id': 'p2', 'name': 'Search', 'status': 'degraded'}"
    "  ],"
    "  'incidents': ["
    "    {'id': 'i1', 'title': 'Slow search', 'status_page_id': 'p2', 'created_at': '2025-03-01T10:00:00Z'}"
    "  ],"
    "  'maintenances': []"
    "}")
                               .replace('\'', '"');

// The page-list route. Tests override it to delay or fail a refresh, and count requests to it to
// count refreshes.
const QByteArray pagesPath = QByteArray(FakeService::versionedBase) + "/status-pages";

// `count` operational pages "Page n" (id "pn"); page `renamed` is called "Renamed".
QJsonObject manyPages(int count, int renamed = -1)
{
    // Ids and names count from 0: manyPages(3) gives "p0" to "p2", named "Page 0" to "Page 2".
    QJsonArray pages;
    for (int i = 0; i < count; ++i)
        pages.append(QJsonObject{{"id", QStringLiteral("p%1").arg(i)},
                                 {"name", i == renamed ? QStringLiteral("Renamed") : QStringLiteral("Page %1").arg(i)},
                                 {"status", "operational"}});
    return QJsonObject{{"pages", pages}, {"incidents", QJsonArray{}}, {"maintenances", QJsonArray{}}};
}

// Puts the application font back when the test ends, however it ends.
struct FontGuard
{
    // The font is captured when the guard is constructed, before the test changes it.
    QFont saved = QApplication::font();
    ~FontGuard() { QApplication::setFont(saved); }
};

// A page whose name repeats its id, with the status left at its default.
StatusPage page(const QString& id)
{
    StatusPage p;
    p.id = id;
    p.name = id;
    return p;
}

} // namespace

// The fixtures are held in unique_ptr members so init and cleanup can build and destroy them for
// every test function.
class DashboardViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> fake;
    std::unique_ptr<InMemoryKeyStore> keys;
    std::unique_ptr<StatusPageAPI> api;
    std::unique_ptr<RecordingNotificationSink> sink;
    std::unique_ptr<ReachabilityWatch> reachability;
    // The manager takes raw pointers to the four fixtures above, so it must be destroyed before
    // any of them.
    std::unique_ptr<AppStateManager> state;
    std::unique_ptr<DashboardView> view;

    // The view has no parent and uses the given clock interval. A short interval lets the aging
    // test see a changed Clock quickly.
    void makeView(std::chrono::milliseconds clockInterval = 10s)
    {
        view = std::make_unique<DashboardView>(state.get(), nullptr, clockInterval);
        view->show();
    }

    // Waits until the refresh either moves lastRefresh or leaves an error. The zero wait and
    // processEvents then let the view handle what the manager published.
    void refreshAndWait()
    {
        const auto before = state->lastRefresh();
        state->refreshNow();
        QTRY_VERIFY(state->lastRefresh() != before || state->refreshError());
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    // The view after a refresh that worked and one that failed: its failure toast, once shown
    // (null when it never is).
    QWidget* failureToast()
    {
        // The first refresh shows the pages; the second gets a 500 on the page list, which should
        // raise the toast.
        makeView();
        refreshAndWait();
        fake->on("GET", pagesPath, FakeService::Reply::json(R"({"error": "boom"})", 500));
        refreshAndWait();
        QWidget* toast = view->findChild<QWidget*>("refreshToast");
        // qWaitFor gives up after its default timeout, and the helper then returns null.
        if (!toast || !QTest::qWaitFor([toast] { return toast->isVisible(); }))
            return nullptr;
        return toast;
    }

    RowListView* pageList() const { return view->findChild<RowListView*>("pageList"); }

    // The page's row in the list, invalid when the list has none.
    QModelIndex rowOf(const QString& pageId) const
    {
        QAbstractItemModel* model = pageList()->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            // Page rows are keyed "page:" plus the page id under RowKeyRole. The summary and
            // header have other keys and never match.
            if (model->index(i, 0).data(RowKeyRole).toString() == QStringLiteral("page:") + pageId)
                return model->index(i, 0);
        }
        return {};
    }

    bool isSelected(const QString& pageId) const
    {
        return pageList()->selectionModel()->isSelected(rowOf(pageId));
    }

    int pageListRequests() const
    {
        int count = 0;
        for (const FakeService::Request& request : fake->requests())
            count += request.rawPath == pagesPath ? 1 : 0;
        return count;
    }

    QAction* toolbarAction(const char* name) const { return view->findChild<QAction*>(name); }

    // The sheet over the view, once it knows whether a key is stored.
    SettingsView* openSettings()
    {
        // The sheet reads the stored key asynchronously, so the helper waits for the key store's
        // load count to rise. The short wait after that lets the sheet take in what it read. It
        // returns null if no load happens.
        const int loads = keys->loadCount();
        toolbarAction("settings")->trigger();
        SettingsView* sheet = view->settingsView();
        if (sheet && !QTest::qWaitFor([&] { return keys->loadCount() > loads; }))
            return nullptr;
        QTest::qWait(20);
        return sheet;
    }

    // "Delete API Key", then "Delete" in the confirmation.
    static void confirmDeletion(SettingsView* sheet)
    {
        // The delete button applies only once the sheet knows a key exists.
        QTRY_VERIFY(sheet->hasExistingKey());
        sheet->findChild<QPushButton*>("deleteButton")->click();
        auto* box = qobject_cast<QMessageBox*>(sheet->deleteConfirmation());
        QVERIFY(box);
        // The confirmation's "Delete" button is found by its text and clicked.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Delete"))
                button->click();
    }
    QString statusText() const { return view->findChild<QLabel*>("refreshStatusText")->text(); }

private Q_SLOTS:
    void init()
    {
        fake = std::make_unique<FakeService>();
        fake->setAccount(account.constData());
        keys = std::make_unique<InMemoryKeyStore>(QStringLiteral("test-key"));
        api = std::make_unique<StatusPageAPI>(fake->origin(), keys.get());
        sink = std::make_unique<RecordingNotificationSink>();
        reachability = std::make_unique<ReachabilityWatch>();
        state = std::make_unique<AppStateManager>(api.get(), keys.get(), sink.get(), reachability.get());
    }

    // The view goes first because it holds a pointer to the manager, and the manager goes before
    // what it uses. Clock::reset undoes any fixed time a test set.
    void cleanup()
    {
        view.reset();
        state.reset();
        reachability.reset();
        sink.reset();
        api.reset();
        keys.reset();
        fake.reset();
        Clock::reset();
    }

    // The rows show the precedence. Loading wins over an error, an error panel appears only when
    // no pages are shown, and shown pages stay even after a failure.
    void content_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<Content>("content");
        QTest::newRow("first refresh running") << true << 0 << false << Content::loading;
        QTest::newRow("loading wins over an old error") << true << 0 << true << Content::loading;
        QTest::newRow("failed with nothing shown") << false << 0 << true << Content::error;
        QTest::newRow("account without pages") << false << 0 << false << Content::empty;
        QTest::newRow("pages shown") << false << 2 << false << Content::list;
        QTest::newRow("a failure keeps the pages") << false << 2 << true << Content::list;
    }

    void content()
    {
        QFETCH(bool, loading);
        QFETCH(int, pages);
        QFETCH(bool, failed);
        DashboardSnapshot s;
        s.isLoading = loading;
        for (int i = 0; i < pages; ++i)
            s.statusPages << page(QString::number(i));
        if (failed)
            s.refreshError = QStringLiteral("offline");
        QTEST(DashboardView::contentFor(s), "content");
    }

    // Rows vary loading, whether a last refresh exists, and whether an error is present.
    // "Refreshing" wins over everything, and with no last refresh nothing shows even after a
    // failure.
    void refreshStatus_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("refreshed");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<Tint>("tint");
        QTest::newRow("refreshing") << true << true << false << Kind::refreshing << "Refreshing..." << false
                                    << Tint::secondary;
        QTest::newRow("never refreshed shows nothing") << false << false << true << Kind::hidden << "" << false
                                                       << Tint::secondary;
        QTest::newRow("aged against the view's clock") << false << true << false << Kind::updated
                                                       << "Updated 2m ago" << false << Tint::secondary;
        QTest::newRow("a failure warns in the primary colour")
            << false << true << true << Kind::updated << "Updated 2m ago" << true << Tint::primary;
    }

    void refreshStatus()
    {
        QFETCH(bool, loading);
        QFETCH(bool, refreshed);
        QFETCH(bool, failed);
        // A fixed "now" keeps the age exact: 150 seconds earlier gives "Updated 2m ago", the
        // minutes rounded down.
        const QDateTime now(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
        DashboardSnapshot s;
        s.isLoading = loading;
        if (refreshed)
            s.lastRefresh = now.addSecs(-150);
        if (failed)
            s.refreshError = QStringLiteral("offline");
        const auto status = DashboardView::refreshStatus(s, now);
        QTEST(status.kind, "kind");
        QTEST(status.text, "text");
        QTEST(status.showsWarning, "warning");
        QTEST(status.textTint, "tint");
    }

    // Below 60 the label is in seconds. From 60 up it is whole minutes rounded down, so 119 is 1
    // minute and 120 is 2.
    void intervalLabels_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("30") << qint64(30) << "Every 30 seconds";
        QTest::newRow("59 is still seconds") << qint64(59) << "Every 59 seconds";
        QTest::newRow("60 is one minute") << qint64(60) << "Every 1 minute";
        QTest::newRow("119 rounds down to one minute") << qint64(119) << "Every 1 minute";
        QTest::newRow("120") << qint64(120) << "Every 2 minutes";
        QTest::newRow("300") << qint64(300) << "Every 5 minutes";
    }

    void intervalLabels()
    {
        QFETCH(qint64, seconds);
        QTEST(DashboardView::intervalLabel(seconds), "label");
    }

    void theFixedTextsReadAsWritten()
    {
        makeView();
        // Collects the non-empty label texts and then every button's text under the named panel.
        // The comparisons are ordered, so a change in child order fails them.
        const auto texts = [this](const char* name) {
            QStringList result;
            auto* root = view->findChild<QWidget*>(name);
            for (QLabel* label : root->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    result << label->text();
            }
            for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
                result << button->text();
            return result;
        };
        QCOMPARE(toolbarAction("settings")->toolTip(), QStringLiteral("Settings"));
        QCOMPARE(toolbarAction("refresh")->toolTip(), QStringLiteral("Refresh Now"));
        QCOMPARE(view->findChild<QToolButton*>("refreshInterval")->toolTip(), QStringLiteral("Refresh Interval"));
        // The panels are checked while hidden, so their texts exist before any of them is shown.
        QCOMPARE(texts("errorPanel"), (QStringList{"Couldn\u2019t Refresh", "Open Settings", "Retry"}));
        QCOMPARE(texts("emptyPanel"), (QStringList{"No Status Pages", "Add your Orvanta API key in Settings to get started.",
                                                   "Open Settings"}));
        QCOMPARE(texts("refreshToast"), (QStringList{"Refresh failed. Data may be stale.", "Retry"}));
        QCOMPARE(view->findChild<QLabel*>("loadingText")->text(), QStringLiteral("Loading Dashboard..."));
    }

    void firstRefreshShowsLoadingThenTheList()
    {
        // The 300 ms delay on the page list keeps the first refresh running long enough to observe
        // the loading state.
        fake->on("GET", pagesPath,
                 FakeService::Reply::json(R"({"data": [{"id": "p9", "name": "Checkout", "status": "down"}]})")
                     .after(300ms));
        makeView();
        // Before any refresh the view shows the empty panel, not loading.
        QCOMPARE(view->content(), Content::empty);
        QCOMPARE(view->windowTitle(), QStringLiteral("Orvanta"));

        state->refreshNow();
        QTRY_COMPARE(view->content(), Content::loading);
        QCOMPARE(statusText(), QStringLiteral("Refreshing..."));
        // The refresh action is disabled while the first refresh runs.
        QVERIFY(!toolbarAction("refresh")->isEnabled());

        QTRY_COMPARE(view->content(), Content::list);
        QVERIFY(toolbarAction("refresh")->isEnabled());
        QCOMPARE(statusText(), QStringLiteral("Updated just now"));
        QVERIFY(rowOf("p9").isValid());
        // The one page is down, so the summary's headline is the "requires attention" form.
        QCOMPARE(view->findChild<QLabel*>("headline")->text(), QStringLiteral("1 Status Page requires attention"));
    }

    void aRefreshWithPagesShownKeepsTheList()
    {
        makeView();
        refreshAndWait();
        // The second refresh's page list is delayed and comes back empty.
        fake->on("GET", pagesPath, FakeService::Reply::json(R"({"data": []})").after(300ms));
        const auto before = state->lastRefresh();
        state->refreshNow();
        // Waiting for the request count to pass four means the second refresh's requests are in
        // flight while its page list is still pending.
        QTRY_VERIFY(fake->requestCount() > 4);
        QCoreApplication::processEvents();
        // Unlike a first refresh, a refresh with pages shown keeps the list and the enabled
        // refresh action, and the status line still says "Updated".
        QCOMPARE(view->content(), Content::list);
        QVERIFY(toolbarAction("refresh")->isEnabled());
        QVERIFY(statusText().startsWith(QStringLiteral("Updated ")));
        QTRY_VERIFY(state->lastRefresh() != before);
    }

    void aFailedFirstRefreshShowsTheErrorAndRetries()
    {
        // With no stored key the first refresh fails, and no pages are shown.
        keys->setStoredKey(std::nullopt);
        makeView();
        refreshAndWait();
        QTRY_COMPARE(view->content(), Content::error);
        QCOMPARE(view->findChild<QLabel*>("errorText")->text(), *state->refreshError());
        // The message is shown as plain text, so markup in an error never renders.
        QCOMPARE(view->findChild<QLabel*>("errorText")->textFormat(), Qt::PlainText);

        keys->setStoredKey(QStringLiteral("test-key"));
        // The key is back before Retry, so the second attempt fills the list.
        QTest::mouseClick(view->findChild<QPushButton*>("errorRetry"), Qt::LeftButton);
        QTRY_COMPARE(view->content(), Content::list);
    }

    void aFailureWithPagesShownRaisesTheToast()
    {
        makeView();
        refreshAndWait();
        QWidget* toast = view->findChild<QWidget*>("refreshToast");
        QVERIFY(!toast->isVisible());

        // A 500 on the page list fails this refresh while the pages from the first one stay shown.
        fake->on("GET", pagesPath, FakeService::Reply::json(R"({"error": "boom"})", 500));
        refreshAndWait();
        QTRY_VERIFY(toast->isVisible());
        QCOMPARE(view->content(), Content::list);
        QVERIFY(view->findChild<QLabel*>("refreshStatusWarning")->isVisible());
        QVERIFY(statusText().startsWith(QStringLiteral("Updated ")));

        // With the override gone the service answers with the account again, so Retry succeeds,
        // and the toast and warning both hide.
        fake->clearRoutes();
        const auto before = state->lastRefresh();
        QTest::mouseClick(view->findChild<QToolButton*>("toastRetry"), Qt::LeftButton);
        QTRY_VERIFY(!toast->isVisible());
        QVERIFY(!view->findChild<QLabel*>("refreshStatusWarning")->isVisible());
        QTRY_VERIFY(state->lastRefresh() != before);
    }

    // The failure toast sits at the list's trailing bottom corner: the left one when mirrored.
    void theToastSitsAtTheTrailingCorner_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("left to right") << int(Qt::LeftToRight);
        QTest::newRow("right to left") << int(Qt::RightToLeft);
    }

    void theToastSitsAtTheTrailingCorner()
    {
        QFETCH(int, direction);
        // The guard puts the direction back to left to right even when a check returns early.
        const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        QApplication::setLayoutDirection(Qt::LayoutDirection(direction));
        QWidget* toast = failureToast();
        QVERIFY(toast);
        const QRect page = toast->parentWidget()->rect();
        const QRect placed = toast->geometry();
        // The toast keeps a 16 px margin from its parent's bottom edge, and 16 px from whichever
        // side is trailing.
        QCOMPARE(page.bottom() - placed.bottom(), 16);
        if (direction == Qt::RightToLeft)
            QCOMPARE(placed.left() - page.left(), 16);
        else
            QCOMPARE(page.right() - placed.right(), 16);
    }

    // The failure toast follows a switch between light and dark: its background, its text and its
    // symbol all in the new theme, so they still read on each other.
    void theToastFollowsAThemeSwitch_data()
    {
        // ThemeReadability supplies the rows, each an "opened" and a "switchedTo" palette.
        ThemeReadability::addSwitchRows();
    }

    void theToastFollowsAThemeSwitch()
    {
        QFETCH(QPalette, opened);
        QFETCH(QPalette, switchedTo);
        const ThemeReadability::AppPalette theme(opened);
        QWidget* toast = failureToast();
        QVERIFY(toast);
        QApplication::setPalette(switchedTo);
        const QColor window = switchedTo.color(QPalette::Window);
        // A pixel three rows down in the toast's middle must take the new window colour. QTRY
        // waits for the toast to repaint after the palette change.
        QTRY_COMPARE(toast->grab().toImage().pixelColor(toast->width() / 2, 3), window);
        // Any pair of the toast's colours that no longer reads on each other is listed, and the
        // list is printed on failure.
        const QStringList problems = ThemeReadability::unreadable(toast);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void theIntervalMenuRestartsPollingOneFullIntervalLater()
    {
        state->setPollTimeScale(20); // one second of interval lasts 20 ms: 30 seconds, 600 ms
        makeView();
        auto* menu = view->findChild<QMenu*>("refreshIntervalMenu");
        QStringList labels;
        for (QAction* action : menu->actions())
            labels << action->text();
        QCOMPARE(labels, (QStringList{"Every 30 seconds", "Every 1 minute", "Every 2 minutes", "Every 5 minutes"}));
        // The interval entries are plain actions with no check mark.
        for (QAction* action : menu->actions())
            QVERIFY(!action->isCheckable());

        QSignalSpy refreshed(state.get(), &AppStateManager::lastRefreshChanged);
        QSignalSpy stateChanges(state.get(), &AppStateManager::changed);
        menu->actions().at(0)->trigger();
        // Choosing "Every 30 seconds" sets the interval at once, but the first poll must wait one
        // full scaled interval of 600 ms.
        QCOMPARE(state->refreshInterval(), 30.0);
        // Nothing at once, nor on the next turns of the event loop: a refresh would have begun
        // by now and published its start.
        QTest::qWait(100);
        QCOMPARE(stateChanges.count(), 0);
        QCOMPARE(fake->requestCount(), 0);
        // Some request must arrive eventually: the poll a full interval after the choice.
        QTRY_VERIFY(fake->requestCount() > 0);

        // 10 seconds is not one of the offered intervals, so the choice is ignored and 30 stays.
        view->chooseRefreshInterval(10);
        QCOMPARE(state->refreshInterval(), 30.0);

        // No more polls; the one under way ends before the test does.
        state->setPollTimeScale(1000);
        state->startPolling();
        // Each refresh sends one page-list request and emits lastRefreshChanged when it ends.
        // Equal counts mean every refresh that started has finished.
        QTRY_COMPARE(refreshed.count(), pageListRequests());
    }

    void aRequestToShowAPageSelectsOnlyByText()
    {
        makeView();
        refreshAndWait();

        // A request whose argument is not text, here the integer 2, selects nothing and opens no
        // detail.
        view->openStatusPage(QVariant(2));
        QVERIFY(!view->selectedPageId());
        QVERIFY(!view->detailView());

        // The request arrives by notification with the page id as text, and it opens the page on
        // its overview tab.
        NotificationCenter::defaultCenter()->postOpenStatusPage(QStringLiteral("p2"));
        QCOMPARE(view->selectedPageId(), QStringLiteral("p2"));
        QVERIFY(isSelected("p2"));
        QVERIFY(view->detailView());
        QCOMPARE(view->detailView()->page().name, QStringLiteral("Search"));
        QCOMPARE(view->windowTitle(), QStringLiteral("Search"));
        QCOMPARE(view->detailView()->selectedTab(), StatusPageDetailView::Tab::overview);

        view->openStatusPage(QVariant(QStringLiteral("p1")));
        QCOMPARE(view->detailView()->page().id, QStringLiteral("p1"));
        // Opening a second page replaces the detail view rather than stacking it, so the depth
        // stays 2.
        QCOMPARE(view->navigation()->depth(), 2);

        // An id the list lacks is remembered as the selection but opens nothing, and the stack
        // drops back to the list alone.
        view->openStatusPage(QVariant(QStringLiteral("no-such-page")));
        QCOMPARE(view->selectedPageId(), QStringLiteral("no-such-page"));
        QVERIFY(!view->detailView());
        QCOMPARE(view->navigation()->depth(), 1);
        QVERIFY(rowOf("p1").isValid() && rowOf("p2").isValid());
    }

    // A page's name shows as typed in the window's title and in the heading, "[*]" included (a
    // window takes "[*]" for the place of its modified marker).
    void aPageNameShowsAsTypedInTheTitle()
    {
        fake->on("GET", pagesPath,
                 FakeService::Reply::json(R"({"data": [{"id": "p9", "name": "ops [*] eu[*]", "status": "down"}]})"));
        makeView();
        refreshAndWait();
        NotificationCenter::defaultCenter()->postOpenStatusPage(QStringLiteral("p9"));
        QVERIFY(view->detailView());
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QCOMPARE(view->windowHandle()->title(), QStringLiteral("ops [*] eu[*]"));
        // Marking the window modified must not change the title, so the brackets stay text and add
        // no marker.
        view->setWindowModified(true);
        QCOMPARE(view->windowHandle()->title(), QStringLiteral("ops [*] eu[*]"));
        QLabel* heading = nullptr;
        // Several labels are named "title"; the heading is the one whose parent is a toolbar.
        for (QLabel* label : view->findChildren<QLabel*>(QStringLiteral("title"))) {
            if (qobject_cast<QToolBar*>(label->parentWidget()))
                heading = label;
        }
        QVERIFY(heading);
        QCOMPARE(heading->text(), QStringLiteral("ops [*] eu[*]"));
    }

    void choosingARowOpensItAndBackClosesIt()
    {
        makeView();
        refreshAndWait();
        RowListView* list = pageList();
        // The click lands at the centre of the p1 row, as a user would choose it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rowOf("p1")).center());
        QVERIFY(view->detailView());
        QCOMPARE(view->selectedPageId(), QStringLiteral("p1"));
        // The back action shows only while a page's detail is open.
        QVERIFY(toolbarAction("back")->isVisible());

        QVERIFY(isSelected("p1"));

        // Going back clears the row's selection, the selected id and the detail view, hides back,
        // and restores the window title.
        toolbarAction("back")->trigger();
        QVERIFY(!isSelected("p1"));
        QVERIFY(!view->detailView());
        QVERIFY(!view->selectedPageId());
        QVERIFY(!toolbarAction("back")->isVisible());
        QCOMPARE(view->windowTitle(), QStringLiteral("Orvanta"));
    }

    // Back points to where reading starts, also after the application's direction changes while
    // the window is open.
    void backPointsToWhereReadingStarts_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("left to right") << int(Qt::LeftToRight) << QStringLiteral("chevron.left");
        QTest::newRow("right to left") << int(Qt::RightToLeft) << QStringLiteral("chevron.right");
    }

    void backPointsToWhereReadingStarts()
    {
        QFETCH(int, direction);
        QFETCH(QString, symbol);
        makeView();
        const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        // The direction changes after the view exists, so the view must update the back icon when
        // the application's direction changes.
        QApplication::setLayoutDirection(Qt::LayoutDirection(direction));
        const QImage shown = toolbarAction("back")->icon().pixmap(18).toImage();
        // The icons are compared pixel by pixel at 18 px against the expected symbol's icon.
        QCOMPARE(shown, symbolIcon(symbol).pixmap(18).toImage());
    }

    void aPollKeepsTheShownTabsListModel()
    {
        makeView();
        refreshAndWait();
        view->selectPage(QStringLiteral("p2"));
        view->detailView()->selectTab(StatusPageDetailView::Tab::incidents);
        auto* tab = qobject_cast<StatusPageIncidentsView*>(view->detailView()->tabView());
        // QPointer turns null if the view model is deleted, so the comparison below also catches a
        // rebuilt model.
        QPointer<StatusPageIncidentsViewModel> model = tab->viewModel();
        QVERIFY(model);

        // A new incident changes the data the incidents tab shows, yet the poll must keep the same
        // tab widget and model object.
        fake->addRecord(QStringLiteral("incidents"),
                        QJsonObject{{"id", "i2"}, {"title", "More"}, {"created_at", "2025-03-01T11:00:00Z"}});
        refreshAndWait();
        QCOMPARE(view->detailView()->tabView(), tab);
        QCOMPARE(tab->viewModel(), model.data());
    }

    void aPageThatLeavesTheAccountClosesItsDetailView()
    {
        makeView();
        refreshAndWait();
        view->selectPage(QStringLiteral("p2"));
        QVERIFY(view->detailView());

        // Only p1 remains in the account, so the open p2 must close. QTRY because the view may
        // close it after the refresh has been published.
        fake->setAccount(R"({"pages": [{"id": "p1", "name": "Checkout", "status": "operational"}]})");
        refreshAndWait();
        QTRY_VERIFY(!view->detailView());
        QVERIFY(!view->selectedPageId());
        QCOMPARE(view->navigation()->depth(), 1);
    }

    void theSettingsSheetRefreshesOnCloseAndClearsOnDelete()
    {
        makeView();
        refreshAndWait();
        view->selectPage(QStringLiteral("p1"));

        QPointer<SettingsView> sheet = openSettings();
        QVERIFY(sheet);
        // Deleting the key clears the stored pages, which empties the list and closes the open
        // detail.
        confirmDeletion(sheet);
        QTRY_VERIFY(state->statusPages().isEmpty());
        QTRY_COMPARE(view->content(), Content::empty);
        QVERIFY(!view->detailView());

        // A key is stored again before the sheet closes, so the refresh on closing can succeed.
        keys->setStoredKey(QStringLiteral("test-key"));
        sheet->reject();
        QTRY_VERIFY(state->lastRefresh()); // a new refresh, after clearData() forgot the last one
    }

    // "Done" while the deletion still waits on the keychain: the old account's pages go anyway,
    // and since the refresh on closing ran with the old key, one more shows that none is left.
    void aDeletionEndingAfterTheSheetClosedStillClearsTheData()
    {
        makeView();
        refreshAndWait();
        view->selectPage(QStringLiteral("p1"));

        QPointer<SettingsView> sheet = openSettings();
        QVERIFY(sheet);
        // hold makes the key store keep pending operations, so the deletion is still waiting when
        // the sheet closes.
        keys->hold();
        confirmDeletion(sheet);
        // One held operation means the deletion has reached the key store but has not finished.
        QTRY_COMPARE(keys->heldCount(), 1);
        sheet->reject();
        // QPointer shows the sheet has been destroyed before the deletion completes.
        QTRY_VERIFY(!sheet);
        // Releasing lets the deletion finish with no sheet left. The pages must still go, and the
        // refresh that follows reports the missing key.
        keys->release();
        QTRY_VERIFY(state->statusPages().isEmpty());
        QVERIFY(!keys->storedKey());
        QTRY_VERIFY(!view->detailView());
        const QString missingKey = StatusPageAPI::APIError::missingAPIKey().description();
        QTRY_COMPARE(state->refreshError(), std::optional<QString>(missingKey));
        QTRY_COMPARE(view->content(), Content::error);
        QCOMPARE(view->findChild<QLabel*>("errorText")->text(), missingKey);
    }

    // "Done" right after "Save & Verify": the key is stored when the check ends, and since the
    // refresh on closing ran without it, one more refresh follows with it.
    void aKeyStoredAfterTheSheetClosedRefreshesOnceMore()
    {
        keys->setStoredKey(std::nullopt);
        makeView();
        QPointer<SettingsView> sheet = openSettings();
        QVERIFY(sheet);
        // Every reply is delayed by 300 ms, so the key check is still running when the sheet
        // closes.
        fake->setDefaultDelay(300ms);
        sheet->findChild<QLineEdit*>("apiKeyField")->setText(QStringLiteral("sk-new"));
        sheet->findChild<QPushButton*>("saveButton")->click();
        sheet->reject();
        QTRY_VERIFY(!sheet);
        // The refresh on closing fails at once, because no key has been stored yet.
        QTRY_VERIFY(state->refreshError()); // the refresh on closing found no key

        QTRY_COMPARE(keys->storedKey(), std::optional<QString>("sk-new"));
        QTRY_COMPARE(state->statusPages().size(), 2);
        // The wait gives any further refresh time to send its requests before they are counted.
        QTest::qWait(400);
        // The check, then exactly one refresh with the new key.
        QCOMPARE(pageListRequests(), 2);
        // Every request carried "sk-new". So the refresh on closing, which had no key, never
        // reached the service.
        for (const FakeService::Request& request : fake->requests())
            QCOMPARE(request.header("X-API-Key"), QByteArray("sk-new"));
    }

    void aScreenReaderReadsEveryRowAndSymbol()
    {
        makeView();
        refreshAndWait();
        QTRY_COMPARE(view->content(), Content::list);
        RowListView* list = pageList();
        // The first name is the summary's. The rest are the header and each page as its name plus
        // ", " and its badge word.
        const QStringList rows = accessibleRowNames(list);
        QCOMPARE(rows.mid(1), (QStringList{"Status Pages", "Checkout, Operational", "Search, Degraded"}));
        const auto* summary = view->findChild<QWidget*>("summary");
        QCOMPARE(rows.first(), summary->findChild<QLabel*>("headline")->text() + QStringLiteral(", ")
                                   + summary->findChild<QLabel*>("details")->text());
        // Panels not shown now (error, empty, toast) included.
        QCOMPARE(unnamedSymbolsAndButtons(view.get()), QStringList());
        // The symbol painted in a row stands for the status its name says.
        const auto row = rowOf("p2").data(DashboardListDelegate::rowRole).value<DashboardListDelegate::Row>();
        const StatusPageRow::Style style = StatusPageRow::style(row.page.status);
        QCOMPARE(style.symbol.symbol, QStringLiteral("exclamationmark.triangle.fill"));
        QCOMPARE(style.badgeWord, QStringLiteral("Degraded"));
    }

    // Browsing the window, a screen reader finds the list of pages: the summary is an item that
    // takes no focus, "Status Pages" a heading, and each page an item that can be chosen.
    void aScreenReaderReadsTheHeaderAsAHeading()
    {
        makeView();
        refreshAndWait();
        QTRY_COMPARE(view->content(), Content::list);
        // The list is found by its accessible name "Status Pages" and must be the page list widget
        // itself.
        QAccessibleInterface* list = accessibleList(view.get(), QStringLiteral("Status Pages"));
        QVERIFY(list);
        QCOMPARE(list->object(), pageList());
        const QStringList rows = accessibleRowsWithRoles(list);
        const auto* summary = view->findChild<QWidget*>("summary");
        QCOMPARE(rows,
                 (QStringList{QStringLiteral("ListItem: ") + summary->findChild<QLabel*>("headline")->text()
                                  + QStringLiteral(", ") + summary->findChild<QLabel*>("details")->text(),
                              "Heading: Status Pages",
                              "ListItem: Checkout, Operational (focusable) (selectable)",
                              "ListItem: Search, Degraded (focusable) (selectable)"}));
        // The header is child 1, after the summary, with an action interface that offers no
        // actions. Its index and parent must agree both ways.
        QAccessibleInterface* header = list->child(1);
        QVERIFY(header->actionInterface());
        QVERIFY(header->actionInterface()->actionNames().isEmpty());
        QCOMPARE(list->indexOfChild(header), 1);
        QCOMPARE(header->parent(), list);
    }

    // The titles of the panels that stand in for the list read as headings, named as they show.
    void thePanelTitlesReadAsHeadings()
    {
        makeView();
        QStringList headings;
        // Every label is walked, hidden panels included, so headings in panels not shown now are
        // found too.
        for (QLabel* label : view->findChildren<QLabel*>()) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
            if (read->role() == QAccessible::Heading)
                headings << read->text(QAccessible::Name);
        }
        // Sorting makes the comparison independent of child order.
        headings.sort();
        QCOMPARE(headings, (QStringList{QStringLiteral("Couldn\u2019t Refresh"), QStringLiteral("No Status Pages")}));
    }

    // The keys walk the pages only: entering the list makes the first page current, Up and Home
    // never reach the summary or the header, and Return opens what a click opens. Tab reaches the
    // list once, in the window's order both ways.
    void theKeysWalkThePagesOnly()
    {
        makeView();
        refreshAndWait();
        QTRY_COMPARE(view->content(), Content::list);
        RowListView* list = pageList();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));

        // With focus and selection cleared, Tab focus must make the first page current, not the
        // summary or the header.
        list->clearFocus();
        list->selectionModel()->clear();
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->currentKey(), QStringLiteral("page:p1"));
        // Up on the first page stays there, and Home returns to the first page, so neither key
        // reaches the summary or header rows.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentKey(), QStringLiteral("page:p1"));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentKey(), QStringLiteral("page:p2"));
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(list->currentKey(), QStringLiteral("page:p1"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(view->selectedPageId(), QStringLiteral("p1"));
        toolbarAction("back")->trigger();

        // walkFault returns a message when Tab or Backtab, starting from the list, fails to come
        // back to it in the window's order. Empty means no fault.
        const QString fault = FocusChain::walkFault(list, list);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // In the narrowest window the summary's details wrap onto more lines, and its row grows to
    // hold them all: nothing of the summary is cut off at the list's width.
    void theSummaryFitsTheListsWidthInANarrowWindow()
    {
        const FontGuard guard;
        QFont large = guard.saved;
        // A 26 px font together with the added maintenance gives a details line too long for one
        // line at the minimum width.
        large.setPixelSize(26);
        QApplication::setFont(large);
        fake->setAccount(QByteArray(account)
                             .replace(R"("maintenances": [])",
                                      R"("maintenances": [{"id": "m1", "title": "Up", "status": "in_progress",)"
                                      R"( "status_page_id": "p1"}])")
                             .constData());
        makeView();
        refreshAndWait();
        QTRY_COMPARE(view->content(), Content::list);
        // The window is shrunk to its minimum width; QTRY waits until the resize has taken effect.
        view->resize(view->minimumSize());
        QTRY_COMPARE(view->width(), view->minimumWidth());
        QCoreApplication::processEvents();
        RowListView* list = pageList();
        auto* summary = view->findChild<QWidget*>("summary");
        auto* details = summary->findChild<QLabel*>("details");
        QTRY_VERIFY(details->width() > 0 && details->width() < list->viewport()->width());
        // The height the details need at the label's width, with word wrap, in a box tall enough
        // never to cap it.
        const QRect needed = details->fontMetrics().boundingRect(QRect(0, 0, details->width(), 10000),
                                                                 Qt::TextWordWrap, details->text());
        // The details wrap here, so a one-line height would cut them.
        QVERIFY2(needed.height() > details->fontMetrics().height(), qPrintable(details->text()));
        QTRY_VERIFY2(details->height() >= needed.height(),
                     qPrintable(QStringLiteral("%1 < %2").arg(details->height()).arg(needed.height())));
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // The summary widget must fit inside the first row's visual rect, and the details must end
        // inside the summary, so nothing is cut.
        QVERIFY(summary->height() <= row.height());
        QVERIFY(details->geometry().bottom() < summary->height());
    }

    // A page opened before the list shows it (the tray asks for it in the same turn as the refresh
    // that brought it) takes the mark from whichever row had it: no other page stays marked.
    void openingAPageTheListDoesNotShowYetUnmarksTheOldRow()
    {
        makeView();
        refreshAndWait();
        QTRY_COMPARE(view->content(), Content::list);
        RowListView* list = pageList();
        list->setCurrentIndex(rowOf("p1"));
        QVERIFY(isSelected("p1"));

        // The account gains a third page, p3, after Search.
        fake->setAccount(QByteArray(account)
                             .replace(R"("name": "Search", "status": "degraded"})",
                                      R"("name": "Search", "status": "degraded"}, {"id": "p3", "name": "Login"})")
                             .constData());
        bool opened = false;
        qsizetype markedMeanwhile = -1;
        // Runs on the first change that contains p3, in the same turn as the refresh that brought
        // it, and opens p3 before the list model holds its row.
        connect(state.get(), &AppStateManager::changed, view.get(), [&] {
            bool hasNewPage = false;
            for (const StatusPage& page : state->statusPages())
                hasNewPage = hasNewPage || page.id == QStringLiteral("p3");
            if (opened || !hasNewPage)
                return;
            opened = true;
            view->selectPage(QStringLiteral("p3"));
            QVERIFY(view->detailView());
            // At that moment no row may be selected: the p1 mark must already be gone.
            markedMeanwhile = list->selectionModel()->selectedIndexes().size();
        });
        refreshAndWait();
        QVERIFY(opened);
        QCOMPARE(markedMeanwhile, 0);
        // Once the list shows p3, its row carries the mark, and it is the only row that does.
        QTRY_VERIFY(isSelected("p3"));
        QCOMPARE(list->selectionModel()->selectedIndexes().size(), 1);
    }

    // The error panel shows its whole message, wrapped, at the window's smallest size.
    void theErrorPanelShowsItsWholeMessageInTheNarrowestWindow()
    {
        keys->setStoredKey(std::nullopt);
        makeView();
        refreshAndWait();
        QTRY_COMPARE(view->content(), Content::error);
        view->resize(view->minimumSize());
        auto* text = view->findChild<QLabel*>("errorText");
        const QString message = QStringLiteral("A secure connection to the server could not be made. Check the "
                                               "date and time of this computer and the network it is on.");
        // A long message is set directly so the check does not depend on the text of the real
        // missing-key error.
        text->setText(message);
        QTRY_VERIFY(text->width() > 0);
        QCoreApplication::processEvents();
        // The label's height must cover the message wrapped at the label's width, and the label
        // must fit the window.
        const QRect needed =
            text->fontMetrics().boundingRect(QRect(0, 0, text->width(), 10000), Qt::TextWordWrap, message);
        QVERIFY2(text->height() >= needed.height(),
                 qPrintable(QStringLiteral("%1 < %2 at %3").arg(text->height()).arg(needed.height()).arg(text->width())));
        QVERIFY(text->width() <= view->width());
    }

    void returnOnARowOpensItsPage()
    {
        makeView();
        refreshAndWait();
        RowListView* list = pageList();
        view->activateWindow();
        list->setFocus();
        list->setCurrentIndex(rowOf("p2"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(view->selectedPageId(), QStringLiteral("p2"));
        QVERIFY(view->detailView());
        // The summary and the header lead nowhere.
        toolbarAction("back")->trigger();
        // Rows 0 and 1 are the summary and the header. Emitting rowOpened for them must open no
        // detail view.
        for (int row : {0, 1}) {
            Q_EMIT list->rowOpened(list->model()->index(row, 0));
            QVERIFY(!view->detailView());
        }
    }

    // A refresh puts the new list into the rows shown: the list stays where the user scrolled,
    // the open page's row stays marked, and the one page that changed is painted anew.
    void aRefreshKeepsThePlaceAndTheMarkAndRepaintsTheChangedPage()
    {
        fake->setAccount(manyPages(200));
        makeView();
        refreshAndWait();
        QTRY_COMPARE(view->content(), Content::list);
        RowListView* list = pageList();
        // 200 pages plus the summary row and the header row make 202 rows.
        QCOMPARE(list->model()->rowCount(), 202);
        list->scrollTo(rowOf("p120"), QAbstractItemView::PositionAtCenter);
        QCoreApplication::processEvents();
        const int scrolled = list->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        const QRect changing = list->visualRect(rowOf("p123"));
        QVERIFY(list->viewport()->rect().contains(changing));
        // Grabs p123's pixels before the rename, to compare with after.
        const QImage before = list->viewport()->grab(changing).toImage();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rowOf("p120")).center());
        QCOMPARE(view->selectedPageId(), QStringLiteral("p120"));
        toolbarAction("back")->trigger();
        // Selecting again from outside the list marks the row without moving the scroll position.
        view->selectPage(QStringLiteral("p120")); // opened again from elsewhere, the list behind it
        QVERIFY(isSelected("p120"));
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);

        // The spies show whether the refresh reset the model or reported changed rows.
        QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
        fake->setAccount(manyPages(200, 123));
        refreshAndWait();
        // With no reset, the scroll position and the selection survive, and the renamed page reads
        // as "Renamed, Operational".
        QCOMPARE(reset.size(), 0);
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        QVERIFY(isSelected("p120"));
        QCOMPARE(list->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(rowOf("p123").data(Qt::AccessibleTextRole).toString(), QStringLiteral("Renamed, Operational"));
        // The changed page's row is all that was reported.
        QList<int> rows;
        // Every reported range from top to bottom row is expanded. Together they must name p123's
        // row alone.
        for (const QList<QVariant>& signal : changed)
            for (int row = signal.at(0).toModelIndex().row(); row <= signal.at(1).toModelIndex().row(); ++row)
                rows << row;
        QCOMPARE(rows, QList<int>{rowOf("p123").row()});
        // p123's row keeps its place but is repainted, so its pixels differ from before.
        QCOMPARE(list->visualRect(rowOf("p123")), changing);
        QVERIFY(list->viewport()->grab(changing).toImage() != before);
    }

    void aPageScrolledIntoViewIsReadByItsName()
    {
        fake->setAccount(manyPages(200));
        makeView();
        refreshAndWait();
        QTRY_COMPARE(view->content(), Content::list);
        RowListView* list = pageList();
        const QModelIndex last = rowOf("p199");
        // The last row starts outside the viewport.
        QVERIFY(!list->viewport()->rect().intersects(list->visualRect(last)));
        list->scrollTo(last);
        QVERIFY(list->viewport()->rect().contains(list->visualRect(last)));
        // The accessible child at the row's index is read; the index counts the summary and header
        // rows.
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->child(last.row())->text(QAccessible::Name),
                 QStringLiteral("Page 199, Operational"));
    }

    void theUpdatedLineAgesWithTheViewsOwnClock()
    {
        const QDateTime start(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
        // Clock is fixed, so the age depends only on the times set here.
        Clock::setFixed(start);
        // The 20 ms interval makes the view re-read Clock often, so QTRY sees the new age soon.
        makeView(20ms);
        refreshAndWait();
        QTRY_COMPARE(statusText(), QStringLiteral("Updated just now"));

        // 125 seconds later reads as "Updated 2m ago", the minutes rounded down.
        Clock::setFixed(start.addSecs(125));
        QTRY_COMPARE(statusText(), QStringLiteral("Updated 2m ago"));
    }
};

QTEST_MAIN(DashboardViewTest)
#include "DashboardViewTest.moc"
