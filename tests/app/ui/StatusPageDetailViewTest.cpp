/*
 * Tests StatusPageDetailView, a tabbed window for one status page: which tab it opens on, how tabs
 * map to raw values, and how each list tab gets its view model. Tabs are switched either through
 * the child named "tabBar" or through selectTab(), and tabView() returns the current tab's widget.
 * With a null application state, a list tab is expected to settle into an error. With an
 * AppStateFixture, each tab is expected to load through the fixture's fake client using the
 * configured API key. A list tab's model appears only once the view is shown and is destroyed when
 * its tab is left.
 */
#include "AppStateFixture.h"
#include "ListStatePanel.h"
#include "MaintenanceListModel.h"
#include "StatusPageComponentsView.h"
#include "StatusPageDetailView.h"
#include "StatusPageIncidentsView.h"
#include "StatusPageMaintenancesView.h"
#include "StatusPageMonitorsView.h"
#include "StatusPageOverviewView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTabBar>
#include <QTest>

using Tab = StatusPageDetailView::Tab;

namespace {

// Record shared by every test: its id "page-1" is what list models must carry, and its name is the
// expected window title.
StatusPage page()
{
    StatusPage p;
    p.id = QStringLiteral("page-1");
    p.name = QStringLiteral("Checkout");
    p.status = StatusPage::StatusPageStatus::degraded;
    return p;
}

} // namespace

class StatusPageDetailViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheOverview()
    {
        // A null application state: no client is available to any tab.
        StatusPageDetailView view(page(), nullptr);
        QCOMPARE(view.selectedTab(), Tab::overview);
        QVERIFY(qobject_cast<StatusPageOverviewView*>(view.tabView()));
        auto* bar = view.findChild<QTabBar*>("tabBar");
        // Tab-bar index 0 is the overview. The labels below list the tabs in bar order.
        QCOMPARE(bar->currentIndex(), 0);
        QStringList labels;
        for (int i = 0; i < bar->count(); ++i)
            labels << bar->tabText(i);
        QCOMPARE(labels, (QStringList{"Overview", "Incidents", "Monitors", "Components", "Maintenances"}));
        QCOMPARE(view.windowTitle(), QStringLiteral("Checkout"));
    }

    void tabsAreBuiltFromTheirExactNames()
    {
        // Every tab survives a round trip through its raw value.
        for (Tab tab : StatusPageDetailView::allTabs())
            QCOMPARE(StatusPageDetailView::tabFromRawValue(StatusPageDetailView::rawValue(tab)), tab);
        // A lowercase name and an empty string both give no tab, so lookup accepts only the exact
        // raw values.
        QVERIFY(!StatusPageDetailView::tabFromRawValue(u"overview"));
        QVERIFY(!StatusPageDetailView::tabFromRawValue(u""));
    }

    void eachVisitOfAListTabMakesANewListModel()
    {
        StatusPageDetailView view(page(), nullptr);
        // The view must be shown, because list models are created only when their tab shows (see
        // aListModelIsMadeOnlyOnceTheTabShows).
        view.show();
        auto* bar = view.findChild<QTabBar*>("tabBar");

        bar->setCurrentIndex(1);
        auto* incidents = qobject_cast<StatusPageIncidentsView*>(view.tabView());
        QVERIFY(incidents);
        // A QPointer becomes null when its object is deleted. That lets the test see whether the
        // model dies with its tab.
        QPointer<StatusPageIncidentsViewModel> first = incidents->viewModel();
        QVERIFY(first);
        QCOMPARE(first->pageId(), QStringLiteral("page-1"));
        QVERIFY(first->incidents().isEmpty());
        // Without an application state there is no client: the tab's load fails with a clear
        // error instead of hanging or crashing.
        QVERIFY(!incidents->api());
        QVERIFY(!first->isLoading());
        QVERIFY(first->error());

        // Leaving the tab deletes the incidents view and its model at once: the pointer is already
        // null with no event loop run in between.
        bar->setCurrentIndex(0);
        QVERIFY(!first); // gone with its tab, not later
        QCOMPARE(view.selectedTab(), Tab::overview);

        // Coming back builds a new view with a new, empty model.
        bar->setCurrentIndex(1);
        auto* again = qobject_cast<StatusPageIncidentsView*>(view.tabView());
        QVERIFY(again->viewModel());
        QVERIFY(again->viewModel()->incidents().isEmpty());
    }

    void aNewPageRecordKeepsTheShownListModel()
    {
        StatusPageDetailView view(page(), nullptr);
        view.show();
        // selectTab() switches tabs without going through the tab bar.
        view.selectTab(Tab::monitors);
        auto* monitors = qobject_cast<StatusPageMonitorsView*>(view.tabView());
        QPointer<StatusPageMonitorsViewModel> model = monitors->viewModel();
        QVERIFY(model);

        StatusPage renamed = page();
        renamed.name = QStringLiteral("Checkout EU");
        // Same id, new name: the shown tab widget and its model are kept (pointer-equal), and only
        // the window title follows the new name.
        view.setPage(renamed);
        QCOMPARE(view.tabView(), monitors);
        QCOMPARE(monitors->viewModel(), model.data());
        QCOMPARE(view.windowTitle(), QStringLiteral("Checkout EU"));
    }

    void listTabsGetThePageAndTheirModelsOnlyItsId()
    {
        StatusPageDetailView view(page(), nullptr);
        view.show();

        view.selectTab(Tab::incidents);
        // The incidents view exposes only the page id. The other list views below hold the whole
        // page and hand just its id to their model.
        QCOMPARE(qobject_cast<StatusPageIncidentsView*>(view.tabView())->pageID(), QStringLiteral("page-1"));

        view.selectTab(Tab::monitors);
        auto* monitors = qobject_cast<StatusPageMonitorsView*>(view.tabView());
        QCOMPARE(monitors->page(), page());
        QCOMPARE(monitors->viewModel()->pageId(), QStringLiteral("page-1"));
        QVERIFY(monitors->viewModel()->performingActions().isEmpty());

        view.selectTab(Tab::components);
        auto* components = qobject_cast<StatusPageComponentsView*>(view.tabView());
        QCOMPARE(components->page(), page());
        QCOMPARE(components->viewModel()->pageId(), QStringLiteral("page-1"));
        QVERIFY(components->viewModel()->componentGroups().isEmpty());

        view.selectTab(Tab::maintenances);
        auto* maintenances = qobject_cast<StatusPageMaintenancesView*>(view.tabView());
        QCOMPARE(maintenances->page(), page());
        QCOMPARE(maintenances->viewModel()->pageId(), QStringLiteral("page-1"));
        QVERIFY(!maintenances->viewModel()->showErrorAlert());
        // selectTab() also moves the tab bar, to index 4 for maintenances.
        QCOMPARE(view.findChild<QTabBar*>("tabBar")->currentIndex(), 4);
    }

    void theMonitorsTabReadsThroughTheAppsClient()
    {
        AppStateFixture app(QStringLiteral("sk-test-1"));
        // The fake service account holds one monitor, tied to page-1.
        app.fake.setAccount(R"({"monitors": [{"id": "m1", "name": "API", "status_page_id": "page-1"}]})");
        StatusPageDetailView view(page(), &app.state);
        view.show();
        view.selectTab(Tab::monitors);
        auto* monitors = qobject_cast<StatusPageMonitorsView*>(view.tabView());
        // QTRY_COMPARE keeps processing events until the asynchronous load puts the panel into its
        // content state.
        QTRY_COMPARE(monitors->statePanel()->state(), ListStatePanel::State::content);
        QCOMPARE(monitors->viewModel()->monitors().size(), 1);
        // The last request's path shows the monitors were fetched through the application's
        // client.
        QCOMPARE(app.fake.requests().last().path, QStringLiteral("/user/api/v1/monitors"));
    }

    void theComponentsTabLoadsThroughTheAppsClient()
    {
        AppStateFixture f(QStringLiteral("sk-test-1"));
        f.fake.setAccount(R"({"components": [{"id": "c1", "name": "API", "status_page_id": "page-1"}]})");
        StatusPageDetailView view(page(), &f.state);
        view.show();
        view.selectTab(Tab::components);
        auto* components = qobject_cast<StatusPageComponentsView*>(view.tabView());
        QVERIFY(components);
        QTRY_COMPARE(components->viewModel()->components().size(), 1);
        // The first request carries the fixture's key in the X-API-Key header.
        QCOMPARE(f.fake.requests().first().header("X-API-Key"), QByteArray("sk-test-1"));
    }

    void aListModelIsMadeOnlyOnceTheTabShows()
    {
        StatusPageDetailView view(page(), nullptr);
        // Selecting a tab before show() creates the tab view but not its model; show() then
        // creates it.
        view.selectTab(Tab::incidents);
        auto* incidents = qobject_cast<StatusPageIncidentsView*>(view.tabView());
        QVERIFY(!incidents->viewModel());
        view.show();
        QVERIFY(incidents->viewModel());
    }

    void theMaintenancesTabReadsThroughTheAppsClient()
    {
        AppStateFixture f(QStringLiteral("user-key"));
        // Two maintenances, only one of them on page-1. The expected row count of 1 shows the tab
        // filters by status_page_id.
        f.fake.setAccount(QJsonObject{{"maintenances", QJsonArray{
            QJsonObject{{"id", "m1"}, {"title", "Upgrade"}, {"status_page_id", "page-1"}},
            QJsonObject{{"id", "m2"}, {"title", "Elsewhere"}, {"status_page_id", "page-2"}}}}});
        StatusPageDetailView view(page(), &f.state);
        view.show();
        view.selectTab(Tab::maintenances);
        auto* maintenances = qobject_cast<StatusPageMaintenancesView*>(view.tabView());
        QTRY_COMPARE(maintenances->panel()->state(), ListStatePanel::State::content);
        QCOMPARE(maintenances->rowModel()->rowCount(), 1);
        QCOMPARE(f.fake.requests().last().header("X-API-Key"), QByteArray("user-key"));
    }

    void anEmptyNameGivesAnEmptyTitle()
    {
        StatusPage unnamed = page();
        unnamed.name.clear();
        StatusPageDetailView view(unnamed, nullptr);
        // An empty name yields a null QString as the title, with no placeholder text.
        QCOMPARE(view.windowTitle(), QString());
    }
};

QTEST_MAIN(StatusPageDetailViewTest)
#include "StatusPageDetailViewTest.moc"
