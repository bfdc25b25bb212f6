// The Monitors tab under the offscreen platform against the fake service: its states, rows kept
// across reloads, row actions and their alert, the detail view it pushes, and what a screen
// reader reads.
#include "AccessibleNames.h"
#include "Alerts.h"
#include "Badge.h"
#include "BusyIndicator.h"
#include "BusyOverlay.h"
#include "MarqueeText.h"
#include "ListStatePanel.h"
#include "MetricBadge.h"
#include "LatencyChartView.h"
#include "MonitorDetailView.h"
#include "MonitorListModel.h"
#include "MonitorListView.h"
#include "MonitorMetricsPanel.h"
#include "MonitorRowController.h"
#include "MonitorRowView.h"
#include "MonitorsFixture.h"

#include <QSignalSpy>

#include <QAction>
#include "NavigationStack.h"
#include "StatusPageMonitorsView.h"
#include "TrendBadge.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace std::chrono_literals;
using Reply = FakeService::Reply;
using State = ListStatePanel::State;

namespace {

// This page's id is the one that the service's status_page_id must match for a monitor to become a
// row.
StatusPage pageP1()
{
    StatusPage page;
    page.id = "p1";
    page.name = "Checkout";
    return page;
}

// These metrics give the badges "Avg 245ms", "Uptime 99.9%" and "RT Up" checked later, and their
// latency samples feed the chart.
const QJsonObject metricsOfM1{{"avg_ms", 245},
                              {"uptime_percentage", 99.9},
                              {"response_time_trend", "up"},
                              {"latency", QJsonArray{100, 200, 150, 120, 90}}};

// The tab as the dashboard holds it: the root of a navigation stack, shown.
struct Tab
{
    // The view is created without a parent and handed to the stack as its root; view is declared
    // before stack, so it is set first. Showing the stack is what starts the first load.
    explicit Tab(MonitorsFixture& f)
        : view(new StatusPageMonitorsView(pageP1(), &f.api))
        , stack(view)
    {
        // A 640 by 800 window fits only a part of a long list, which the scrolling tests rely on.
        stack.resize(640, 800);
        stack.show();
    }

    StatusPageMonitorsView* view;
    NavigationStack stack;

    // This searches only the rows that are built, so a monitor whose row lies far from the
    // viewport gives nullptr.
    MonitorRowView* row(const QString& id) const
    {
        for (MonitorRowView* r : view->rows()) {
            if (r->monitor().id == id)
                return r;
        }
        return nullptr;
    }

    QStringList rowIds() const
    {
        QStringList ids;
        for (MonitorRowView* r : view->rows())
            ids << r->monitor().id;
        return ids;
    }

    // Inside a helper, a QTRY_VERIFY timeout records the failure and returns from this helper
    // only, so the caller goes on after it.
    void waitLoaded() const { QTRY_VERIFY(!view->viewModel()->isLoading()); }
};

// An account whose page p1 has `count` monitors, L0 to L<count-1>, all up; m1 has metrics.
void setLongAccount(MonitorsFixture& f, int count)
{
    // The metrics are keyed by L12, the row whose panel the scroll test opens.
    QJsonArray monitors;
    for (int i = 0; i < count; ++i)
        monitors.append(MonitorsFixture::monitorRecord(QStringLiteral("L%1").arg(i), "p1"));
    // setAccount replaces the whole account, so the default m1, m3 and m5 are not listed; the
    // 400-row test depends on that.
    f.fake.setAccount(QJsonObject{{"monitors", monitors},
                                  {"metrics", QJsonObject{{"L12", metricsOfM1}}}});
}

// The model row of the first row widget whose top is at or below the viewport's top.
int firstRowInView(MonitorListView* list)
{
    // indexAt takes the item under the viewport's top-left pixel, which may be partly scrolled
    // above; with no item there, row() is -1.
    return list->indexAt(QPoint(0, 0)).row();
}

// The button is found by its text, and nullptr comes back if none matches; callers click it
// without a check.
QAbstractButton* okButton(QMessageBox* box)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("OK"))
            return button;
    }
    return nullptr;
}

} // namespace

class StatusPageMonitorsViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showingTheTabLoadsItsMonitorsBehindASpinner()
    {
        MonitorsFixture f;
        // The 150 ms delay keeps the first answer out long enough to see the loading state right
        // after construction.
        f.fake.setDefaultDelay(150ms);
        Tab tab(f);
        QCOMPARE(tab.view->statePanel()->state(), State::loading);
        QTRY_COMPARE(tab.view->statePanel()->state(), State::content);
        QCOMPARE(tab.rowIds(), (QStringList{"m1", "m3", "m5"}));
    }

    void refreshReloadsFromItsButtonAndWithF5InsideTheTab()
    {
        MonitorsFixture f;
        Tab tab(f);
        tab.waitLoaded();
        const qsizetype before = f.fake.requestCount();
        // The refresh action is found by its object name; triggering it must add exactly one
        // request.
        auto* refresh = tab.view->findChild<QAction*>(QStringLiteral("refresh"));
        QVERIFY(refresh);
        QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh (F5)"));
        refresh->trigger();
        QTRY_COMPARE(f.fake.requestCount(), before + 1);
        tab.waitLoaded();

        // A window-wide F5 of the app's own does not take the key from inside the tab.
        QAction windowRefresh;
        // This window-level action has the same F5 shortcut and sits on the stack above the tab.
        windowRefresh.setShortcut(QKeySequence::Refresh);
        tab.stack.addAction(&windowRefresh);
        QSignalSpy windowRefreshed(&windowRefresh, &QAction::triggered);
        tab.stack.activateWindow();
        // Focus inside the tab makes the tab's own F5 the one that fires.
        tab.view->setFocus();
        QTest::keyClick(tab.view, Qt::Key_F5);
        QTRY_COMPARE(f.fake.requestCount(), before + 2);
        // The window action's spy stays at zero, so the key went to the tab alone.
        QCOMPARE(windowRefreshed.size(), 0);
    }

    void aFailedFirstLoadShowsTheErrorAndRetryLoadsAgain()
    {
        MonitorsFixture f;
        f.fake.on("GET", "/user/api/v1/monitors", Reply::json("{}", 500));
        Tab tab(f);
        // A failing first load shows the error panel, with the text built from the status.
        QTRY_COMPARE(tab.view->statePanel()->state(), State::error);
        QCOMPARE(tab.view->statePanel()->errorText(), QStringLiteral("Server returned HTTP status code 500."));

        f.fake.clearRoutes();
        // Here the delay keeps the retried load pending, so the loading state can be checked right
        // after the click.
        f.fake.setDefaultDelay(100ms);
        tab.view->statePanel()->retryButton()->click();
        QCOMPARE(tab.view->statePanel()->state(), State::loading);
        QTRY_COMPARE(tab.view->statePanel()->state(), State::content);
    }

    void anEmptyAnswerShowsTheEmptyPanelAndAFailedReloadKeepsTheRows()
    {
        MonitorsFixture f;
        Tab tab(f);
        tab.waitLoaded();
        f.fake.on("GET", "/user/api/v1/monitors", Reply::json("{}", 500));
        tab.view->viewModel()->loadMonitors();
        // A reload over existing rows keeps the content panel, with no spinner in its place.
        QCOMPARE(tab.view->statePanel()->state(), State::content); // no spinner over rows
        tab.waitLoaded();
        QCOMPARE(tab.view->statePanel()->state(), State::content);
        QCOMPARE(tab.rowIds(), (QStringList{"m1", "m3", "m5"}));

        // An empty data array is a success, so the empty panel replaces the rows.
        f.fake.on("GET", "/user/api/v1/monitors", Reply::json(R"({"data": []})"));
        tab.view->viewModel()->loadMonitors();
        tab.waitLoaded();
        QCOMPARE(tab.view->statePanel()->state(), State::empty);
        QVERIFY(tab.view->rows().isEmpty());
    }

    void aReloadReusesRowsByIdWithTheirPanelAndMetrics()
    {
        MonitorsFixture f;
        // The default account is extended with metrics for m1 alone.
        QJsonObject account = f.fake.account();
        account.insert("metrics", QJsonObject{{"m1", metricsOfM1}});
        f.fake.setAccount(account);
        Tab tab(f);
        tab.waitLoaded();
        MonitorRowView* m1 = tab.row("m1");
        MonitorRowView* m5 = tab.row("m5");
        // m3's row is expected to be destroyed, so it is held through a QPointer, which becomes
        // null.
        QPointer<MonitorRowView> m3 = tab.row("m3");
        m1->latencyButton()->click();
        // Clicking the latency button opens m1's panel and loads its metrics once.
        QTRY_VERIFY(m1->controller()->metrics());

        // The service now lists m5 first, renamed, and no longer m3.
        f.fake.on("GET", "/user/api/v1/monitors", Reply::json(R"({"data": [
            {"id": "m5", "name": "Renamed", "status_page_id": "p1", "state": "up"},
            {"id": "m1", "name": "Monitor m1", "type": "http", "status_page_id": "p1", "state": "up"},
            {"id": "m9", "name": "New", "status_page_id": "p1"}]})"));
        // Clearing the log lets the check at the end show that the reload sent only the list GET.
        f.fake.clearRequests();
        tab.view->viewModel()->loadMonitors();
        tab.waitLoaded();
        QCOMPARE(tab.rowIds(), (QStringList{"m5", "m1", "m9"}));
        // Rows are matched by id, so m1 and m5 keep their widgets even though the service moved
        // them.
        QCOMPARE(tab.row("m1"), m1);
        QCOMPARE(tab.row("m5"), m5);
        QCOMPARE(m5->title()->text(), QStringLiteral("Renamed"));
        QVERIFY(!m3);
        // m1's open panel and its loaded metrics survive the reload without a new metrics request.
        QVERIFY(m1->controller()->showingMetrics());
        QVERIFY(m1->metricsPanel()->isVisible());
        QVERIFY(m1->controller()->metrics());
        QCOMPARE(f.requestLines(), QStringList{"GET /user/api/v1/monitors"}); // no metrics again
    }

    void aRowActionDisablesOnlyItsRowUntilTheReReadEnds()
    {
        MonitorsFixture f;
        Tab tab(f);
        tab.waitLoaded();
        // The delay keeps the pause and its re-read pending long enough to check the busy buttons.
        f.fake.setDefaultDelay(100ms);
        MonitorRowView* m1 = tab.row("m1");
        MonitorRowView* m3 = tab.row("m3");
        QCOMPARE(m1->pauseResumeButton()->text(), QStringLiteral("Pause"));
        // m3 starts paused in the default account, so its button offers Resume.
        QCOMPARE(m3->pauseResumeButton()->text(), QStringLiteral("Resume"));

        // While the row is busy only pause/resume and check are disabled; latency and details stay
        // usable, and other rows are untouched.
        m1->pauseResumeButton()->click();
        QVERIFY(!m1->pauseResumeButton()->isEnabled());
        QVERIFY(!m1->checkButton()->isEnabled());
        QVERIFY(m1->latencyButton()->isEnabled());
        QVERIFY(m1->detailsButton()->isEnabled());
        QVERIFY(m3->pauseResumeButton()->isEnabled());
        QTRY_VERIFY(m1->pauseResumeButton()->isEnabled());
        QCOMPARE(m1->pauseResumeButton()->text(), QStringLiteral("Resume"));
        QCOMPARE(m1->statusWord()->text(), QStringLiteral("Paused"));
        // mid(1) skips the initial load, leaving the pause and its re-read.
        QCOMPARE(f.requestLines().mid(1),
                 (QStringList{"POST /user/api/monitors/m1/pause", "GET /user/api/v1/monitors"}));
    }

    void aFailedRowActionShowsTheErrorAlert()
    {
        MonitorsFixture f;
        Tab tab(f);
        tab.waitLoaded();
        // The run check on m5 fails with status 409.
        f.fake.on("POST", "/user/api/monitors/m5/run", Reply::json("{}", 409));
        tab.row("m5")->checkButton()->click();
        QTRY_VERIFY(Alerts::current(tab.view));
        QMessageBox* box = Alerts::current(tab.view);
        QCOMPARE(box->text(), QStringLiteral("Error"));
        QCOMPARE(box->informativeText(), QStringLiteral("Server returned HTTP status code 409."));
        // The row is enabled again while the alert is still open.
        QVERIFY(tab.row("m5")->checkButton()->isEnabled());
        okButton(box)->click();
        QTRY_VERIFY(!tab.view->viewModel()->showErrorAlert());
        // OK clears only the alert flag; the message is kept.
        QCOMPARE(tab.view->viewModel()->errorMessage(), QStringLiteral("Server returned HTTP status code 409."));
    }

    void failuresOfTwoRowsShareOneAlertShowingTheLatest()
    {
        MonitorsFixture f;
        Tab tab(f);
        tab.waitLoaded();
        f.fake.on("POST", "/user/api/monitors/m1/run", Reply::json("{}", 409));
        // m1 fails at once and m5 150 ms later, so m5's failure comes last.
        f.fake.on("POST", "/user/api/monitors/m5/run", Reply::json("{}", 503).after(150ms));
        tab.row("m1")->checkButton()->click();
        tab.row("m5")->checkButton()->click();
        QTRY_COMPARE(tab.view->viewModel()->errorMessage(), QStringLiteral("Server returned HTTP status code 503."));
        // This pass of events lets the alert pick up the latest message before the boxes are
        // counted.
        QApplication::processEvents();
        QList<QMessageBox*> shown;
        // Every visible message box under the window is counted; both failures must share one box.
        for (QMessageBox* box : tab.view->window()->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                shown << box;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->informativeText(), QStringLiteral("Server returned HTTP status code 503."));
        okButton(shown.first())->click();
        QTRY_VERIFY(!tab.view->viewModel()->showErrorAlert());
        // After OK, both the model's flag and the alert box itself go away.
        QTRY_VERIFY(!Alerts::current(tab.view));
    }

    void theDetailsButtonPushesTheDetailViewWhoseUpdatesReachTheRow()
    {
        MonitorsFixture f;
        Tab tab(f);
        tab.waitLoaded();
        tab.row("m1")->detailsButton()->click();
        // Details pushes the detail view as a second level on the stack.
        QCOMPARE(tab.stack.depth(), 2);
        MonitorDetailView* detail = tab.view->detailView();
        QVERIFY(detail);
        QCOMPARE(tab.stack.top(), detail);
        QCOMPARE(tab.view->presentedMonitor()->id, QStringLiteral("m1"));
        QCOMPARE(tab.stack.title(), QStringLiteral("Monitor Details"));

        detail->pauseResumeButton()->click();
        // During the detail view's action, its overlay is busy and its run-check button disabled,
        // but close stays usable.
        QVERIFY(detail->busyOverlay()->isBusy());
        QVERIFY(!detail->runCheckButton()->isEnabled());
        QVERIFY(detail->closeButton()->isEnabled());
        QTRY_VERIFY(!detail->busyOverlay()->isBusy());
        QCOMPARE(detail->pauseResumeButton()->text(), QStringLiteral("Resume Monitor"));
        // After the detail view's action and re-read, the fresh record reaches the tab's row as
        // well.
        QCOMPARE(tab.row("m1")->statusWord()->text(), QStringLiteral("Paused"));
        QVERIFY(tab.row("m1")->pauseResumeButton()->isEnabled()); // the row was never marked busy

        // Closing pops the detail view and clears the presented monitor.
        detail->closeButton()->click();
        QCOMPARE(tab.stack.depth(), 1);
        QVERIFY(!tab.view->presentedMonitor());
    }

    void aLateCloseOfAPoppedDetailViewLeavesTheNextOne()
    {
        MonitorsFixture f;
        Tab tab(f);
        tab.waitLoaded();
        tab.row("m1")->detailsButton()->click();
        QPointer<MonitorDetailView> first = tab.view->detailView();
        // back() pops the first detail view, but the QPointer shows it still exists until its
        // deletion runs.
        tab.stack.back();
        tab.row("m5")->detailsButton()->click();
        MonitorDetailView* second = tab.view->detailView();
        QVERIFY(first && first != second);
        // A close from this already-popped view must not pop the second view that replaced it.
        first->closeButton()->click(); // popped already, not yet deleted
        QCOMPARE(tab.stack.top(), second);
        QCOMPARE(tab.view->presentedMonitor()->id, QStringLiteral("m5"));
    }

    void anActionOutlivesItsClosedDetailViewAndItsTab()
    {
        MonitorsFixture f;
        // The tab is held in a unique_ptr so that it can be destroyed in the middle of the test.
        auto tab = std::make_unique<Tab>(f);
        tab->waitLoaded();
        f.fake.setDefaultDelay(100ms);
        tab->row("m1")->detailsButton()->click();
        QPointer<MonitorDetailView> detail = tab->view->detailView();
        // The view is closed while its pause is still pending after the 100 ms delay.
        detail->pauseResumeButton()->click();
        detail->closeButton()->click();
        // This waits for the closed view's deletion.
        QTRY_VERIFY(!detail);
        // The tab still hears of the fresh record.
        QTRY_COMPARE(tab->row("m1")->statusWord()->text(), QStringLiteral("Paused"));

        // A run from a new detail view and a run from m1's row go out together just before the
        // whole tab is destroyed.
        tab->row("m5")->detailsButton()->click();
        tab->view->detailView()->runCheckButton()->click();
        tab->row("m1")->checkButton()->click();
        tab.reset(); // the whole tab goes while both requests are out
        // Seven requests: the load, the pause and its re-read, the two runs, and one re-read per
        // run.
        QTRY_COMPARE(f.fake.requestCount(), 1 + 2 + 2 + 2); // load, pause and re-read, two runs
        // The wait outlasts the delay, so the answers arrive after the tab is gone; the test
        // passes only if nothing crashes.
        QTest::qWait(200);
    }

    void rowsBadgesAndButtonsHaveAccessibleNames()
    {
        MonitorsFixture f;
        QJsonObject account = f.fake.account();
        account.insert("metrics", QJsonObject{{"m1", metricsOfM1}});
        f.fake.setAccount(account);
        Tab tab(f);
        tab.waitLoaded();
        MonitorRowView* m1 = tab.row("m1");
        // A row's name joins the monitor's name, its status word and its type.
        QCOMPARE(m1->accessibleName(), QStringLiteral("Monitor m1, Operational, HTTP"));
        QCOMPARE(tab.row("m3")->accessibleName(), QStringLiteral("Monitor m3, Paused, HTTP"));
        QCOMPARE(m1->statusSymbol()->accessibleName(), QStringLiteral("Operational"));
        QCOMPARE(m1->typeBadge()->accessibleName(), QStringLiteral("HTTP"));
        QCOMPARE(m1->detailsButton()->accessibleName(), QStringLiteral("Monitor Details"));
        QCOMPARE(m1->latencyButton()->accessibleName(), QStringLiteral("Show latency graph"));
        // The name is checked through the accessibility interface as well, which is what a screen
        // reader reads.
        QCOMPARE(QAccessible::queryAccessibleInterface(m1->latencyButton())->text(QAccessible::Name),
                 QStringLiteral("Show latency graph"));

        m1->latencyButton()->click();
        QCOMPARE(m1->latencyButton()->isVisible(), false); // the spinner stands in while loading
        // and says what the button says, not that something loads.
        QVERIFY(m1->latencySpinner()->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(m1->latencySpinner())->text(QAccessible::Name),
                 QStringLiteral("Hide latency graph"));
        QTRY_VERIFY(m1->controller()->metrics());
        QCOMPARE(m1->latencyButton()->accessibleName(), QStringLiteral("Hide latency graph"));
        QCOMPARE(m1->latencyButton()->toolTip(), QStringLiteral("Hide latency graph"));

        m1->latencyButton()->click();
        QVERIFY(m1->badgeLine() && m1->badgeLine()->isVisible());
        QStringList badgeNames;
        for (QWidget* badge : m1->badgeLine()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            badgeNames << QAccessible::queryAccessibleInterface(badge)->text(QAccessible::Name);
        // The badge names come from metricsOfM1, in the order of the badges' direct children in
        // the badge line.
        QCOMPARE(badgeNames, (QStringList{"Avg 245ms", "Uptime 99.9%", "RT Up"}));
        QCOMPARE(m1->badgeLine()->findChildren<MetricBadge*>().first()->content().colour, Tint::blue);
        QCOMPARE(m1->badgeLine()->findChildren<TrendBadge*>().first()->content().colour, Tint::green);
        // Each badge is painted on its own colour; the symbols keep the text colour.
        const QList<MetricBadge*> metricBadges = m1->badgeLine()->findChildren<MetricBadge*>();
        QCOMPARE(metricBadges.at(0)->fill(), Tint::blue);
        QCOMPARE(metricBadges.at(1)->fill(), Tint::green); // 99.9 is the least that is green
        QCOMPARE(m1->badgeLine()->findChildren<TrendBadge*>().first()->fill(), Tint::green);
        // The symbol label has an accessible name and a pixmap of its own.
        QCOMPARE(metricBadges.at(0)->symbolLabel()->accessibleName(), QStringLiteral("Avg"));
        QVERIFY(!metricBadges.at(0)->symbolLabel()->pixmap().isNull());

        // Every symbol and button of the tab, its open panel and its detail view has a name.
        m1->latencyButton()->click();
        // unnamedSymbolsAndButtons lists each symbol or button without a name, so an empty list
        // passes.
        QCOMPARE(unnamedSymbolsAndButtons(tab.view), QStringList());
        m1->detailsButton()->click();
        QCOMPARE(unnamedSymbolsAndButtons(tab.view->detailView()), QStringList());

        // The list's rows, as a screen reader reads them, come from the model.
        QCOMPARE(accessibleRowNames(tab.view->list()),
                 (QStringList{"Monitor m1, Operational, HTTP", "Monitor m3, Paused, HTTP", "Monitor m5, Down, HTTP"}));
    }

    void onlyRowsNearTheViewportAreBuilt()
    {
        MonitorsFixture f;
        // 400 monitors are far more than the 800-pixel window can show.
        setLongAccount(f, 400);
        Tab tab(f);
        tab.waitLoaded();
        QApplication::processEvents();
        MonitorListView* list = tab.view->list();
        QCOMPARE(list->listModel()->rowCount(), 400);
        const qsizetype built = tab.view->rows().size();
        // Rows are built only near the viewport, so the count stays small; the message prints the
        // count when it fails.
        QVERIFY2(built >= 2 && built < 40, qPrintable(QString::number(built)));
        QVERIFY(list->rowWidget(0));
        QVERIFY(!list->rowWidget(399));
        // Each built row lies over its own item, as wide as the list.
        const QRect item = list->visualRect(list->listModel()->index(1));
        // A built row widget takes its item's top and height, and the viewport's full width.
        QCOMPARE(list->rowWidget(1)->geometry(), QRect(0, item.top(), list->viewport()->width(), item.height()));

        // Tab reaching a row built below the viewport scrolls it in.
        int below = 0;
        // This advances to the first built row whose bottom reaches the viewport's bottom edge, or
        // to the last built row.
        while (list->rowWidget(below + 1) && list->rowWidget(below)->geometry().bottom() < list->viewport()->height())
            ++below;
        QVERIFY(list->rowWidget(below));
        // Focus needs an active window, so the test waits for it before it moves focus.
        QVERIFY(QTest::qWaitForWindowActive(&tab.stack));
        // TabFocusReason stands for reaching the row by Tab, which must scroll the row fully into
        // view.
        list->rowWidget(below)->checkButton()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->rowWidget(below)->geometry().bottom() < list->viewport()->height());
        QVERIFY(list->rowWidget(below)->geometry().top() >= 0);

        // Scrolled to the end, the last rows are built and the first ones dropped again.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QApplication::processEvents();
        QVERIFY(list->rowWidget(399));
        QVERIFY(list->rowWidget(399)->isVisible());
        QVERIFY(!list->rowWidget(0));
        // After the scroll, the built rows stay few, and row 0 is dropped.
        QVERIFY2(tab.view->rows().size() < 60, qPrintable(QString::number(tab.view->rows().size())));
    }

    void aRowScrolledIntoViewIsReadFromTheModelAndActsOnItsMonitor()
    {
        MonitorsFixture f;
        setLongAccount(f, 200);
        Tab tab(f);
        tab.waitLoaded();
        MonitorListView* list = tab.view->list();
        // Row 150 has no widget until it is scrolled near.
        QVERIFY(!list->rowWidget(150));
        list->scrollTo(list->listModel()->index(150), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
        // The accessible list reports all 200 children from the model, built or not.
        QCOMPARE(accessible->childCount(), 200);
        QCOMPARE(accessible->child(150)->text(QAccessible::Name), QStringLiteral("Monitor L150, Operational, HTTP"));
        MonitorRowView* row = list->rowWidget(150);
        QVERIFY(row && row->isVisible());
        QCOMPARE(row->title()->text(), QStringLiteral("Monitor L150"));

        f.fake.clearRequests();
        row->pauseResumeButton()->click();
        // The action is done once L150 is no longer busy, and the request names that row's
        // monitor.
        QTRY_VERIFY(!tab.view->viewModel()->performingActions().contains("L150"));
        QCOMPARE(f.requestLines().first(), QStringLiteral("POST /user/api/monitors/L150/pause"));
    }

    // A reload in which the service reorders, drops or renames monitors: the row at the top of
    // the view stays in place, and a row with its panel open keeps its widget and its window.
    void aReloadKeepsTheScrollPositionAndAnOpenPanel_data()
    {
        // removed lists ids dropped from the service's answer, and renamed is the id given the new
        // name, or empty.
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("one monitor renamed") << QStringList{} << QStringLiteral("L11");
        QTest::newRow("monitors above the view removed") << QStringList{"L0", "L1", "L2"} << QString();
        QTest::newRow("the open row's neighbour removed") << QStringList{"L13"} << QStringLiteral("L12");
    }

    void aReloadKeepsTheScrollPositionAndAnOpenPanel()
    {
        QFETCH(QStringList, removed);
        QFETCH(QString, renamed);
        MonitorsFixture f;
        setLongAccount(f, 60);
        Tab tab(f);
        tab.waitLoaded();
        MonitorListView* list = tab.view->list();
        // Scrolling row 10 to the top brings row 12, L12, the row with metrics, into the built
        // range.
        list->scrollTo(list->listModel()->index(10), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        MonitorRowView* open = list->rowWidget(12);
        QVERIFY(open);
        open->latencyButton()->click();
        QTRY_VERIFY(open->controller()->metrics());
        // The open panel makes its row taller, and the rows below move down for it. The list lays
        // out again in a posted event, which a loaded machine may deliver a few passes later.
        QTRY_COMPARE(open->geometry().height(),
                     list->visualRect(list->listModel()->index(12)).height());
        const QRect openItem = list->visualRect(list->listModel()->index(12));
        // With its panel open, the row is taller than its neighbour by more than the chart's
        // height.
        QVERIFY(openItem.height()
                > list->visualRect(list->listModel()->index(11)).height() + LatencyChartView::chartHeight);
        // QRect::bottom() is inclusive, so the next row starts one pixel below it.
        QCOMPARE(list->rowWidget(13)->geometry().top(), openItem.bottom() + 1);

        // Scrolling 7 more pixels leaves the top row partly hidden, so its offset is tested as
        // well as its id.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 7);
        QApplication::processEvents();
        const QString topId = list->listModel()->monitors().at(firstRowInView(list)).id;
        // topOffset is the top row's item top relative to the viewport, kept to compare after the
        // reload.
        const int topOffset = list->visualRect(list->listModel()->index(firstRowInView(list))).top();

        // The new answer is built from the current account, skipping removed ids and renaming the
        // chosen one.
        QJsonObject account = f.fake.account();
        QJsonArray monitors;
        for (const QJsonValue& value : account.value("monitors").toArray()) {
            QJsonObject record = value.toObject();
            const QString id = record.value("id").toString();
            if (removed.contains(id))
                continue;
            if (id == renamed)
                record.insert("name", "Renamed");
            monitors.append(record);
        }
        account.insert("monitors", monitors);
        f.fake.setAccount(account);
        f.fake.clearRequests();
        tab.view->viewModel()->loadMonitors();
        tab.waitLoaded();
        QApplication::processEvents();

        const int top = firstRowInView(list);
        QCOMPARE(list->listModel()->monitors().at(top).id, topId);
        QCOMPARE(list->visualRect(list->listModel()->index(top)).top(), topOffset);
        // Removing L0, L1 and L2 moves L12 up from row 12 to row 9.
        const int openRow = removed.contains("L0") ? 9 : 12;
        QCOMPARE(list->rowWidget(openRow), open);
        QVERIFY(open->metricsPanel()->isVisible());
        // The open row keeps its own taller height and moves only to its item's new top.
        QCOMPARE(open->geometry(), QRect(QPoint(0, list->visualRect(list->listModel()->index(openRow)).top()),
                                         QSize(list->viewport()->width(), open->geometry().height())));
        if (!renamed.isEmpty()) {
            // L11 sits just above L12; in the L13 case, the renamed monitor is L12 itself.
            const int renamedRow = renamed == "L11" ? openRow - 1 : openRow;
            QCOMPARE(list->rowWidget(renamedRow)->title()->text(), QStringLiteral("Renamed"));
            QCOMPARE(QAccessible::queryAccessibleInterface(list)->child(renamedRow)->text(QAccessible::Name),
                     QStringLiteral("Renamed, Operational, HTTP"));
        }
        QCOMPARE(f.requestLines(), QStringList{"GET /user/api/v1/monitors"}); // no metrics again
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(StatusPageMonitorsViewTest)
#include "StatusPageMonitorsViewTest.moc"
