// The Incidents tab against the fake service: its panels in their order, its rows, the incident
// screen it pushes, and what reaches the list after an action.
#include "AccessibleNames.h"
#include "IncidentDetailView.h"
#include "IncidentListModel.h"
#include "IncidentRowDelegate.h"
#include "FocusChain.h"
#include "IncidentsFixture.h"
#include "ListStatePanel.h"
#include "NavigationStack.h"
#include "RowListView.h"
#include "StatusPageIncidentsView.h"
#include "Tint.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <chrono>

using namespace std::chrono_literals;
using Content = StatusPageIncidentsView::Content;

namespace {

// The tab as the root of a navigation stack, the way the dashboard shows it.
struct Tab
{
    // The view is created before the stack because the view member is declared first, so it is
    // already set when the stack takes it as its root.
    explicit Tab(StatusPageAPI* api, const QString& pageId = QStringLiteral("p1"))
        : view(new StatusPageIncidentsView(pageId, api))
        , stack(view)
    {
        // A fixed size gives the list a known width for the layout and pixel checks.
        stack.resize(600, 500);
    }

    // The names a screen reader gets for the list's rows, in row order.
    QStringList rowNames() const { return accessibleRowNames(view->list()); }

    int count() const { return view->rowModel()->rowCount(); }
    // Indexes come from the view's row model, which is what the list and the delegate work on.
    QModelIndex index(int row) const { return view->rowModel()->index(row); }
    // Where the delegate puts the parts of a row, and the look it paints them from.
    IncidentRowDelegate::Layout row(int row) const
    {
        // Asks the delegate for the layout of one row, given that row's index and the rect the
        // list gives it on screen.
        return view->rowDelegate()->layout(index(row), view->list()->visualRect(index(row)), view->list());
    }
    // The list as it is on screen.
    QImage painted() const { return view->list()->viewport()->grab().toImage(); }
    // Found by object name; if no child is named statePanel this returns null.
    ListStatePanel* panel() const { return view->findChild<ListStatePanel*>("statePanel"); }
    QWidget* toolButton(const char* action) const
    {
        // Looks up the action by its object name, then the tool button the first toolbar found
        // made for it.
        return view->findChild<QToolBar*>()->widgetForAction(view->findChild<QAction*>(QLatin1String(action)));
    }

    StatusPageIncidentsView* view;
    NavigationStack stack;
};

// An account whose page p1 has `count` active incidents "n0".."n<count-1>"; the one at `resolved`,
// if any, is resolved and titled anew.
QJsonObject manyIncidents(int count, int resolved = -1)
{
    // All incidents share one created_at, so only the id and the title tell the rows apart.
    QJsonArray incidents;
    for (int i = 0; i < count; ++i) {
        QJsonObject incident{{"id", QStringLiteral("n%1").arg(i)}, {"title", QStringLiteral("Incident %1").arg(i)},
                             {"status_page_id", "p1"}, {"created_at", "2025-03-01T10:00:00Z"}};
        // Only the incident at index resolved changes, so a reload with this account changes
        // exactly one row.
        if (i == resolved) {
            incident["title"] = QStringLiteral("Resolved %1").arg(i);
            incident["incident_state_id"] = "4";
            incident["ended_at"] = "2025-03-01T11:00:00Z";
        }
        incidents.append(incident);
    }
    // The account has one page, p1, so every incident belongs to it.
    return QJsonObject{{"pages", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "Checkout"}}}}, {"incidents", incidents}};
}

// The parts of a widget that were repainted since the last clear().
class PaintWatcher : public QObject
{
public:
    explicit PaintWatcher(QWidget* widget)
    {
        // The filter sees each paint event sent to the widget from this point on.
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the widget still paint as usual.
        return false;
    }
    QRegion painted;
};

// An incident made in the app: it has no state or severity fields, and the tab shows it as Active.
Incident created(const char* id)
{
    Incident incident;
    incident.id = QString::fromLatin1(id);
    incident.title = QStringLiteral("Created here");
    incident.createdAt = QDateTime::currentDateTimeUtc();
    return incident;
}

} // namespace

class StatusPageIncidentsViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Six of the eight combinations: with rows present the list shows whatever else is going on;
    // with no rows, loading beats error and error beats the empty panel.
    void contentFor_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<Content>("content");
        QTest::newRow("a first load shows the spinner") << true << false << true << Content::loading;
        QTest::newRow("loading wins over an old error") << true << true << true << Content::loading;
        QTest::newRow("a failed first load shows the error") << false << true << true << Content::error;
        QTest::newRow("no incidents shows the empty panel") << false << false << true << Content::empty;
        QTest::newRow("rows stay while loading") << true << false << false << Content::list;
        QTest::newRow("rows stay after a failed load") << false << true << false << Content::list;
    }

    void contentFor()
    {
        QFETCH(bool, loading);
        QFETCH(bool, error);
        QFETCH(bool, empty);
        QFETCH(Content, content);
        // contentFor is static and works from the three flags alone, so it needs no view or
        // service.
        QCOMPARE(StatusPageIncidentsView::contentFor(loading, error, empty), content);
    }

    void theFirstAppearanceLoadsThenShowsTheRows()
    {
        IncidentsFixture f;
        // The delay keeps the first load running long enough to see the loading panel.
        f.fake.setDefaultDelay(150ms);
        Tab t(&f.api);
        // The tab has no view model until it is first shown.
        QVERIFY(!t.view->viewModel());
        t.stack.show();
        QVERIFY(t.view->viewModel());
        // Showing the tab starts the load at once, so the spinner is up before the event loop
        // runs.
        QCOMPARE(t.view->content(), Content::loading);
        QCOMPARE(t.panel()->state(), ListStatePanel::State::loading);
        QTRY_COMPARE(t.view->content(), Content::list);
        QCOMPARE(t.panel()->state(), ListStatePanel::State::content);
        QCOMPARE(t.count(), 2);
        // Rows name their date in the locale's short format, so the expected text is built the
        // same way.
        const QString date = QLocale().toString(QDate(2025, 3, 1), QLocale::ShortFormat);
        // Each row name reads title, status, an optional severity and the date; only i1 has a
        // severity.
        QCOMPARE(t.rowNames(), (QStringList{"Payments failing, Active, Severity Critical, " + date,
                                            "Slow search, Resolved, " + date}));
        // No symbol or button in the tab may be left without an accessible name.
        QCOMPARE(unnamedSymbolsAndButtons(t.view), QStringList());
    }

    void rowsShowStatusAndSeverity()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.count(), 2);
        RowListView* list = t.view->list();
        // Row 0 is i1 (active, critical) and row 1 is i2 (resolved, no severity).
        const IncidentRowDelegate::Layout active = t.row(0);
        QCOMPARE(active.look.statusTint, Tint::red);
        QCOMPARE(active.look.statusLabel, QStringLiteral("Active"));
        QCOMPARE(active.look.statusBadge(list).text, QStringLiteral("Active"));
        QCOMPARE(active.look.statusBadge(list).colour, tintColor(Tint::red, list));
        QCOMPARE(active.look.severityBadge(list)->text, QStringLiteral("Critical"));
        QCOMPARE(active.look.severityBadge(list)->colour, tintColor(Tint::red, list));
        QVERIFY(active.severityBadge);
        const IncidentRowDelegate::Layout resolved = t.row(1);
        QCOMPARE(resolved.look.statusTint, Tint::green);
        QCOMPARE(resolved.look.statusBadge(list).text, QStringLiteral("Resolved"));
        // The resolved row has no severity badge in its look, and no rect is laid out for one.
        QVERIFY(!resolved.look.severityBadge(list));
        QVERIFY(!resolved.severityBadge);

        // What the delegate paints is that look: each dot in its status colour.
        const QImage painted = t.painted();
        // The pixels at each dot's centre check what was painted, not only the look the delegate
        // reports.
        QCOMPARE(painted.pixelColor(active.dot.center()), tintColor(Tint::red, list));
        QCOMPARE(painted.pixelColor(resolved.dot.center()), tintColor(Tint::green, list));
    }

    void aLongTitleGivesWayToTheStatusBadge()
    {
        IncidentsFixture f;
        f.fake.setAccount(IncidentsFixture::json(
            "{'incidents': [{'id': 'long', 'status_page_id': 'p1', 'created_at': '2025-03-01T10:00:00Z',"
            " 'title': 'A very long incident title about the primary database cluster in every region at once',"
            " 'acknowledged_at': '2025-03-01T10:01:00Z'}]}").constData());
        Tab t(&f.api);
        // The narrow window leaves less room than the title needs.
        t.stack.resize(420, 300);
        t.stack.show();
        QTRY_COMPARE(t.count(), 1);
        const QRect rect = t.view->list()->visualRect(t.index(0));
        // The row may not have a rect until layout has run, so this waits for a width.
        QTRY_VERIFY(rect.width() > 0);
        QVERIFY(rect.right() < t.view->list()->viewport()->width());
        const IncidentRowDelegate::Layout row = t.row(0);
        const BadgeLook badge = row.look.statusBadge(t.view->list());
        // Only acknowledged_at is set here, and the badge reads Acknowledged.
        QCOMPARE(badge.text, QStringLiteral("Acknowledged"));
        QVERIFY(row.statusBadge.right() <= rect.right());
        // The badge keeps its full size for its text and font: the title shrinks, never the badge.
        QCOMPARE(row.statusBadge.size(), badge.size(badge.font()));
        QVERIFY(row.title.right() < row.statusBadge.left());
        // The title is cut short with a trailing ellipsis and ends left of the badge.
        QVERIFY(row.shownTitle.endsWith(QChar(0x2026)));
    }

    void aPageWithoutIncidentsShowsTheEmptyPanel()
    {
        IncidentsFixture f;
        // The fixture holds no incidents for p9.
        Tab t(&f.api, QStringLiteral("p9"));
        t.stack.show();
        QTRY_COMPARE(t.view->content(), Content::empty);
        QCOMPARE(t.panel()->state(), ListStatePanel::State::empty);
    }

    void aFailedFirstLoadOffersRetry()
    {
        IncidentsFixture f;
        // Every list request gets HTTP 502 until the routes are cleared.
        f.fake.on("GET", "/user/api/v1/incidents", FakeService::Reply::json("{}", 502));
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.view->content(), Content::error);
        QCOMPARE(t.panel()->errorText(), QStringLiteral("Server returned HTTP status code 502."));

        // Clearing the route puts the fake back on the account's incidents, and the delay keeps
        // the retry running long enough to see it.
        f.fake.clearRoutes();
        f.fake.setDefaultDelay(150ms);
        QTest::mouseClick(t.panel()->retryButton(), Qt::LeftButton);
        // The click starts the load within the call, so the loading panel is already up.
        QCOMPARE(t.view->content(), Content::loading);
        QTRY_COMPARE(t.view->content(), Content::list);
        // The failed first load and the retry are the only two requests.
        QCOMPARE(f.fake.requestCount(), 2);
    }

    void aFailedReloadLeavesTheRows()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.count(), 2);
        f.fake.on("GET", "/user/api/v1/incidents", FakeService::Reply::json("{}", 500));
        t.view->refresh();
        // Rows are present, so the tab keeps the list while the reload runs instead of showing the
        // spinner.
        QCOMPARE(t.view->content(), Content::list);
        QTRY_VERIFY(!t.view->viewModel()->isLoading());
        QCOMPARE(t.view->content(), Content::list);
        // Both rows are still there after the reload fails.
        QCOMPARE(t.count(), 2);
    }

    void f5AndTheToolbarReload()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.count(), 2);
        // Showing the tab made exactly one request.
        QCOMPARE(f.fake.requestCount(), 1);
        // The window has an F5 of its own (the app's refresh); inside the tab, the tab's wins.
        QAction windowRefresh;
        windowRefresh.setShortcut(QKeySequence::Refresh);
        // The window-level action uses the same key as the tab's refresh, so the key press below
        // decides which shortcut wins.
        t.stack.addAction(&windowRefresh);
        QSignalSpy windowRefreshed(&windowRefresh, &QAction::triggered);
        // Focus must be inside the tab for the tab's own F5 to take the key.
        t.view->list()->setFocus();
        QTest::keyClick(t.view->list(), Qt::Key_F5);
        QTRY_COMPARE(f.fake.requestCount(), 2);
        // The window's action never fired, so F5 only reloaded the tab.
        QCOMPARE(windowRefreshed.size(), 0);
        QCOMPARE(t.toolButton("refresh")->accessibleName(), QStringLiteral("Refresh"));
        QTest::mouseClick(t.toolButton("refresh"), Qt::LeftButton);
        QTRY_COMPARE(f.fake.requestCount(), 3);
    }

    void thePlusButtonAsksForTheNewIncidentSheet()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        StatusPageIncidentsView* openedFor = nullptr;
        // The opener is given the tab that asks, so a sheet can report back to that same tab.
        t.view->setCreateIncidentOpener([&openedFor](StatusPageIncidentsView* tab) { openedFor = tab; });
        QSignalSpy requested(t.view, &StatusPageIncidentsView::createIncidentRequested);
        QWidget* plus = t.toolButton("newIncident");
        // The button is named and has a tooltip before the tab is first shown.
        QCOMPARE(plus->accessibleName(), QStringLiteral("New Incident"));
        QCOMPARE(plus->toolTip(), QStringLiteral("New Incident"));
        t.stack.show();
        QTest::mouseClick(plus, Qt::LeftButton);
        QCOMPARE(requested.size(), 1);
        // One click both emits the signal and calls the opener, with this tab.
        QCOMPARE(openedFor, t.view);
    }

    void aCreatedIncidentShowsFirstAtOnce()
    {
        IncidentsFixture f;
        Tab t(&f.api, QStringLiteral("p9"));
        t.stack.show();
        QTRY_COMPARE(t.view->content(), Content::empty);
        // Reporting a created incident shows it at once, with no load and no wait.
        t.view->incidentCreated(created("new"));
        QCOMPARE(t.view->content(), Content::list);
        QCOMPARE(t.count(), 1);
        QVERIFY(t.rowNames().first().startsWith(QStringLiteral("Created here, Active")));
    }

    // Tab reaches the list once, in the screen's reading order, and Shift+Tab walks the same way
    // back; inside the list the arrows move the current row and Return opens it.
    void theKeysWalkTheTabInVisualOrder()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        // Keys reach the window only once it is exposed and active.
        QVERIFY(QTest::qWaitForWindowExposed(&t.stack));
        QTRY_COMPARE(t.count(), 2);
        t.stack.activateWindow();
        // An empty string means the walk found nothing wrong; otherwise the text explains what did
        // not match.
        const QString fault = FocusChain::listKeysFault(t.view->list());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The walk ends with Return on a row, so its screen is pushed on top of the tab.
        QCOMPARE(t.stack.depth(), 2);
    }

    void choosingARowPushesItsScreenAndBackClearsIt()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.count(), 2);
        // Clicks the centre of the second row, i2.
        QTest::mouseClick(t.view->list()->viewport(), Qt::LeftButton, {},
                          t.view->list()->visualRect(t.index(1)).center());
        QCOMPARE(t.stack.depth(), 2);
        auto* screen = qobject_cast<IncidentDetailView*>(t.stack.top());
        QVERIFY(screen);
        QCOMPARE(screen->incident().id, QStringLiteral("i2"));
        QCOMPARE(t.view->presentedIncident()->id, QStringLiteral("i2"));
        // The stack's title follows the pushed screen, which is the incident's title.
        QCOMPARE(t.stack.title(), QStringLiteral("Slow search"));

        // Requests are counted before going back, so the check below sees the one reload that
        // follows.
        const qsizetype before = f.fake.requestCount();
        t.stack.back();
        // Going back clears the tab's record of the open incident and its screen.
        QVERIFY(!t.view->presentedIncident());
        QVERIFY(!t.view->presentedView());
        QTRY_COMPARE(f.fake.requestCount(), before + 1); // the tab is on screen again: it reloads

        // Return opens the current row.
        t.view->list()->setCurrentIndex(t.index(0));
        // Return on the current row opens it just as a click does.
        QTest::keyClick(t.view->list(), Qt::Key_Return);
        QCOMPARE(t.stack.depth(), 2);
        QCOMPARE(t.view->presentedIncident()->id, QStringLiteral("i1"));
    }

    // An update applies to the open screen of the same incident only, and keeps what the user is
    // doing there; after going back nothing reopens.
    void anUpdateReachesOnlyTheLiveScreenOfThatIncident()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.count(), 2);
        t.view->selectIncident(t.view->viewModel()->incidents().at(0));
        IncidentDetailView* screen = t.view->presentedView();
        // The screen is put in editing so the test can show that an update keeps the user's work
        // in progress.
        screen->beginUpdate();

        Incident other = t.view->viewModel()->incidents().at(1);
        other.title = QStringLiteral("Not this one");
        // This update is for i2 and leaves the open i1 screen as it was.
        t.view->incidentUpdated(other);
        QCOMPARE(screen->incident().id, QStringLiteral("i1"));

        Incident newer = t.view->viewModel()->incidents().at(0);
        newer.title = QStringLiteral("Payments recovering");
        t.view->incidentUpdated(newer);
        QCOMPARE(screen->incident().title, QStringLiteral("Payments recovering"));
        // The newer title replaces the screen's copy, and editing goes on.
        QVERIFY(screen->isEditing());
        // The list's rows change only with a load, not with an update.
        QCOMPARE(t.view->viewModel()->incidents().at(0).title, QStringLiteral("Payments failing")); // rows wait for a load

        t.stack.back();
        // With no screen open, an update pushes nothing.
        t.view->incidentUpdated(newer);
        QCOMPARE(t.stack.depth(), 1);
        QVERIFY(!t.view->presentedIncident());
    }

    void aLateAnswerNeverReopensAClosedScreen()
    {
        IncidentsFixture f;
        // The acknowledge answer comes 250 ms late, after the screen is closed.
        f.fake.on("POST", "/user/api/incidents/i1/acknowledge", FakeService::Reply::empty().after(250ms));
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.count(), 2);
        t.view->selectIncident(t.view->viewModel()->incidents().at(0));
        QPointer<IncidentDetailView> screen = t.view->presentedView();
        screen->performAction(IncidentDetailView::DetailAction::acknowledge);
        t.stack.back();
        // The screen is destroyed once it leaves the stack, and the guarded pointer then reads
        // null.
        QTRY_VERIFY(!screen);
        // Waiting until the last request is the fetch of i1 lets the late acknowledge play out in
        // full.
        QTRY_VERIFY(f.fake.requests().last().path == QStringLiteral("/user/api/v1/incidents/i1"));
        QTest::qWait(100);
        // Nothing was pushed again, and the tab has no open incident.
        QCOMPARE(t.stack.depth(), 1);
        QVERIFY(!t.view->presentedIncident());
    }

    // A reload matches rows by id: the list stays where the user scrolled, the selected incident
    // stays selected, and only the row that changed is repainted, with its new look.
    void aReloadKeepsTheScrollPositionAndTheSelectionAndRepaintsTheChangedRow()
    {
        IncidentsFixture f;
        f.fake.setAccount(manyIncidents(80));
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.count(), 80);
        RowListView* list = t.view->list();
        // Row 40 is put at the top and n45 made current, so both the scroll offset and the
        // selection are away from their starting values.
        list->scrollTo(t.index(40), QAbstractItemView::PositionAtTop);
        QVERIFY(list->setCurrentKey(QStringLiteral("n45")));
        const int scroll = list->verticalScrollBar()->value();
        QVERIFY(scroll > 0);
        // Row 42 starts out red.
        QCOMPARE(t.painted().pixelColor(t.row(42).dot.center()), tintColor(Tint::red, list));

        f.fake.setAccount(manyIncidents(80, 42));
        // Paints still pending are handled here, so the watcher starts with none of them.
        QCoreApplication::processEvents();
        PaintWatcher watcher(list->viewport());
        t.view->refresh();
        QTRY_VERIFY(!t.view->viewModel()->isLoading());
        // The reload brought the change: row 42 is now the resolved incident.
        QCOMPARE(t.view->viewModel()->incidents().at(42).title, QStringLiteral("Resolved 42"));

        QCOMPARE(list->verticalScrollBar()->value(), scroll);
        QCOMPARE(list->currentKey(), QStringLiteral("n45"));
        // The selection is only row 45; the reload neither dropped nor widened it.
        QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{t.index(45)});
        // Repaints happen in the event loop, so this waits until row 42's area has been painted
        // again.
        QTRY_VERIFY(watcher.painted.intersects(list->visualRect(t.index(42))));
        QCOMPARE(t.row(42).look.title, QStringLiteral("Resolved 42"));
        // The row now has its new look and a green dot on screen.
        QCOMPARE(t.painted().pixelColor(t.row(42).dot.center()), tintColor(Tint::green, list));
        const QString date = QLocale().toString(QDate(2025, 3, 1), QLocale::ShortFormat);
        QCOMPARE(t.rowNames().at(42), "Resolved 42, Resolved, " + date);
    }

    void aRowScrolledIntoViewIsNamedForScreenReaders()
    {
        IncidentsFixture f;
        f.fake.setAccount(manyIncidents(80));
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.count(), 80);
        t.view->list()->scrollToBottom();
        // After scrolling, the first visible row is no longer row 0.
        QVERIFY(t.view->list()->indexAt(QPoint(0, 0)).row() > 0);
        const QString date = QLocale().toString(QDate(2025, 3, 1), QLocale::ShortFormat);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(t.view->list());
        // All 80 rows are exposed to accessibility, not only the ones on screen.
        QCOMPARE(list->childCount(), 80);
        // The last row, reached only by scrolling, has its full name.
        QCOMPARE(list->child(79)->text(QAccessible::Name), "Incident 79, Active, " + date);
    }

    void aDeletedIncidentLeavesTheListAtOnce()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.count(), 2);
        // The reload that follows going back is slow; the row is gone before it answers.
        f.fake.on("GET", "/user/api/v1/incidents", FakeService::Reply::json("{\"data\": []}").after(2s));
        t.view->selectIncident(t.view->viewModel()->incidents().at(0));
        t.view->presentedView()->performAction(IncidentDetailView::DetailAction::deleteIncident);
        // The delete closes the incident's screen.
        QTRY_COMPARE(t.stack.depth(), 1);
        // The deleted row is gone right away, long before the slow reload answers.
        QCOMPARE(t.count(), 1);
        QVERIFY(t.rowNames().first().startsWith(QStringLiteral("Slow search")));
    }
};

// Creates the application object and runs each private slot above as a test.
QTEST_MAIN(StatusPageIncidentsViewTest)
#include "StatusPageIncidentsViewTest.moc"
