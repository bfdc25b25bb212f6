// The Incidents tab with 3,000 incidents and the Maintenances tab with 2,000 windows on one page:
// the first load (rows laid out and the visible part painted) and a reload in which one item
// changed. The service answers at once. The headline figures are the tabs' own share, from the
// answer decoded to the rows on screen: the whole load minus the request and decoding alone,
// which grows with the answer's size and is measured (and printed) apart. The same loads at one
// screen's worth of items show that the tabs' share does not grow with the list.
//
// Then the Incidents tab's list alone, at 1,000 to 100,000 rows, taking a reload in which every
// other incident is new and the others changed: many runs of rows inserted and removed, whose cost
// must grow with the list only. Last, a repaint of a screen of incidents whose severity names are
// 10,000 to 1,000,000 characters long, which must not grow with the names.
#include "BenchSupport.h"
#include "Incident.h"
#include "IncidentListModel.h"
#include "MaintenanceListModel.h"
#include "NavigationStack.h"
#include "RowListView.h"
#include "StatusPageIncidentsView.h"
#include "StatusPageMaintenancesView.h"

#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "StatusPageAPI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int runs = 7;
constexpr int oneScreen = 20;
const QByteArray incidentsPath = "/user/api/v1/incidents";
const QByteArray maintenancesPath = "/user/api/v1/maintenances";

// `count` incidents of page-1, the first five active; `changed` (if any) gets a new title.
QJsonArray incidents(int count, int changed = -1)
{
    static const char* const severities[] = {"critical", "major", "minor", "maintenance"};
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        QJsonObject incident{
            {"id", QStringLiteral("incident-%1").arg(i)},
            {"title", i == changed ? QStringLiteral("Renamed incident")
                                   : QStringLiteral("Elevated error rates on the checkout API %1").arg(i)},
            {"status_page_id", "page-1"},
            {"created_at", "2026-12-01T08:30:00Z"},
            {"severity_name", severities[i % 4]},
            {"message", "We are looking into it."},
        };
        if (i >= 5) {
            incident["incident_state_id"] = "4";
            incident["ended_at"] = "2026-12-01T09:30:00Z";
        }
        list.append(incident);
    }
    return list;
}

// `count` maintenance windows of page-1; `changed` (if any) gets a new title.
QJsonArray maintenances(int count, int changed = -1)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{
            {"id", QStringLiteral("maintenance-%1").arg(i)},
            {"title", i == changed ? QStringLiteral("Renamed window")
                                   : QStringLiteral("Database failover rehearsal %1").arg(i)},
            {"status_page_id", "page-1"},
            {"start_at", "2030-12-01T08:30:00Z"},
            {"end_at", "2030-12-01T09:30:00Z"},
            {"message", "Planned work."},
        });
    }
    return list;
}

double incidentsRequestAlone(StatusPageAPI& api)
{
    return requestAloneMs([&api] { return api.fetchIncidents(QStringLiteral("page-1")); });
}

double maintenancesRequestAlone(StatusPageAPI& api)
{
    return requestAloneMs([&api] { return api.fetchMaintenances(); });
}

// One tab under test: how to start a load, when it has ended, and how many rows it shows.
struct TabDriver
{
    std::function<QWidget*(StatusPageAPI*)> make;
    std::function<void(QWidget*)> load;
    std::function<QObject*(QWidget*)> model;         // emits changed()
    std::function<bool(QWidget*)> isLoading;
    std::function<int(QWidget*)> rows;
    std::function<QString(QWidget*, int)> rowTitle; // what the row's look says
    double (*requestAlone)(StatusPageAPI&);
    QByteArray path;
    std::function<QJsonArray(int, int)> items;
};

// One load until the rows are laid out and the visible part is painted.
double load(const TabDriver& tab, QWidget* view, NavigationStack& stack)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QObject::connect(tab.model(view), SIGNAL(changed()), &loop, SLOT(quit()));
    // A load emits changed() when it starts and when it ends.
    tab.load(view);
    while (tab.isLoading(view))
        loop.exec();
    QApplication::processEvents();
    (void)stack.grab();
    return msSince(timer);
}

struct Figures
{
    double request = 0;
    double first = 0;
    double reload = 0;
};

Figures measure(const TabDriver& tab, FakeService& fake, StatusPageAPI& api, int count)
{
    const FakeService::Reply original = answer(tab.items(count, -1));
    const FakeService::Reply changed = answer(tab.items(count, count / 2));
    fake.on("GET", tab.path, original);
    tab.requestAlone(api); // warm-up: connection
    std::vector<double> request;
    for (int i = 0; i < runs; ++i)
        request.push_back(tab.requestAlone(api));

    std::vector<double> first;
    std::vector<double> reload;
    for (int i = 0; i < runs; ++i) {
        QWidget* view = tab.make(&api);
        NavigationStack stack(view);
        stack.resize(900, 700);
        fake.on("GET", tab.path, answer({}));
        stack.show(); // starts a load of an empty list: the tab as a user first sees it
        QEventLoop settle;
        while (tab.isLoading(view)) {
            QObject::connect(tab.model(view), SIGNAL(changed()), &settle, SLOT(quit()));
            settle.exec();
        }
        QApplication::processEvents();

        fake.on("GET", tab.path, original);
        first.push_back(load(tab, view, stack));
        if (tab.rows(view) != count) {
            std::fprintf(stderr, "list tabs benchmark: %d rows instead of %d\n", tab.rows(view), count);
            std::exit(1);
        }
        fake.on("GET", tab.path, changed);
        reload.push_back(load(tab, view, stack));
        if (!tab.rowTitle(view, count / 2).startsWith(u"Renamed")) {
            std::fprintf(stderr, "list tabs benchmark: the reload did not change the row\n");
            std::exit(1);
        }
    }
    return {median(request), median(first), median(reload)};
}

void report(const char* name, const TabDriver& tab, FakeService& fake, StatusPageAPI& api, int count)
{
    const Figures full = measure(tab, fake, api, count);
    const Figures screen = measure(tab, fake, api, oneScreen);
    std::printf("list %s %d: first %.1f ms, reload %.1f ms\n", name, count, full.first - full.request,
                full.reload - full.request);
    std::printf("  (whole load with the request: first %.1f ms, reload %.1f ms; request and decoding alone %.1f ms;"
                " at %d items: first %.1f ms, reload %.1f ms)\n",
                full.first, full.reload, full.request, oneScreen, screen.first - screen.request,
                screen.reload - screen.request);
}

QList<Incident> incidentRows(int count, const QString& prefix)
{
    QList<Incident> list;
    list.reserve(count);
    const QDateTime created = QDateTime::fromString(QStringLiteral("2026-12-01T08:30:00Z"), Qt::ISODate);
    for (int i = 0; i < count; ++i) {
        Incident incident;
        // Every other row keeps its id across the two lists, with another title.
        incident.id = i % 2 ? QStringLiteral("incident-%1").arg(i) : prefix + QString::number(i);
        incident.title = prefix + QStringLiteral(" elevated error rates on the checkout API %1").arg(i);
        incident.createdAt = created;
        incident.severityName = QStringLiteral("minor");
        list.append(incident);
    }
    return list;
}

// The reload's time: the model told, the rows laid out and the visible part painted.
double reloadOfManyRuns(StatusPageAPI& api, int count)
{
    auto* view = new StatusPageIncidentsView(QStringLiteral("page-1"), &api);
    NavigationStack stack(view); // takes the view
    stack.resize(900, 700);
    stack.show(); // loads the empty list the service has
    QEventLoop settle;
    QObject::connect(view->viewModel(), SIGNAL(changed()), &settle, SLOT(quit()));
    while (view->viewModel()->isLoading())
        settle.exec();
    view->rowModel()->setItems(incidentRows(count, QStringLiteral("before")));
    QApplication::processEvents();
    (void)stack.grab();
    const QList<Incident> reloaded = incidentRows(count, QStringLiteral("after"));
    QElapsedTimer timer;
    timer.start();
    view->rowModel()->setItems(reloaded);
    QApplication::processEvents();
    (void)stack.grab();
    const double ms = msSince(timer);
    if (view->rowModel()->rowCount() != count || view->rowModel()->itemAt(1).title != reloaded.at(1).title) {
        std::fprintf(stderr, "list tabs benchmark: the reload did not reach the rows\n");
        std::exit(1);
    }
    return ms;
}

// One repaint of a screen of incident rows whose severity names are `length` characters long.
double repaintWithLongSeverity(FakeService& fake, StatusPageAPI& api, int length)
{
    QJsonArray list = incidents(20); // a screenful, and within the largest answer read
    for (QJsonValueRef incident : list) {
        QJsonObject record = incident.toObject();
        record["severity_name"] = QString(length, u'x');
        incident = record;
    }
    fake.on("GET", incidentsPath, answer(list));
    auto* view = new StatusPageIncidentsView(QStringLiteral("page-1"), &api);
    NavigationStack stack(view); // takes the view
    stack.resize(900, 700);
    stack.show();
    QEventLoop settle;
    QObject::connect(view->viewModel(), SIGNAL(changed()), &settle, SLOT(quit()));
    while (view->viewModel()->isLoading())
        settle.exec();
    if (view->content() != StatusPageIncidentsView::Content::list || view->rowModel()->rowCount() != 20) {
        std::fprintf(stderr, "list tabs benchmark: the incidents with long severities are not listed\n");
        std::exit(1);
    }
    QApplication::processEvents();
    (void)stack.grab();
    QElapsedTimer timer;
    timer.start();
    (void)stack.grab();
    return msSince(timer);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FakeService fake;
    InMemoryKeyStore keys(QStringLiteral("benchmark-key"));
    StatusPageAPI api(fake.origin(), &keys);

    TabDriver incidentsTab;
    incidentsTab.make = [](StatusPageAPI* api) { return new StatusPageIncidentsView(QStringLiteral("page-1"), api); };
    incidentsTab.load = [](QWidget* view) { static_cast<StatusPageIncidentsView*>(view)->refresh(); };
    incidentsTab.model = [](QWidget* view) -> QObject* { return static_cast<StatusPageIncidentsView*>(view)->viewModel(); };
    incidentsTab.isLoading = [](QWidget* view) {
        return static_cast<StatusPageIncidentsView*>(view)->viewModel()->isLoading();
    };
    incidentsTab.rows = [](QWidget* view) { return static_cast<StatusPageIncidentsView*>(view)->rowModel()->rowCount(); };
    incidentsTab.rowTitle = [](QWidget* view, int row) {
        return static_cast<StatusPageIncidentsView*>(view)->rowModel()->itemAt(row).title;
    };
    incidentsTab.requestAlone = incidentsRequestAlone;
    incidentsTab.path = incidentsPath;
    incidentsTab.items = incidents;

    TabDriver maintenancesTab;
    maintenancesTab.make = [](StatusPageAPI* api) {
        StatusPage page;
        page.id = QStringLiteral("page-1");
        return new StatusPageMaintenancesView(page, api);
    };
    maintenancesTab.load = [](QWidget* view) {
        static_cast<StatusPageMaintenancesView*>(view)->viewModel()->loadMaintenances();
    };
    maintenancesTab.model = [](QWidget* view) -> QObject* {
        return static_cast<StatusPageMaintenancesView*>(view)->viewModel();
    };
    maintenancesTab.isLoading = [](QWidget* view) {
        return static_cast<StatusPageMaintenancesView*>(view)->viewModel()->isLoading();
    };
    maintenancesTab.rows = [](QWidget* view) {
        return static_cast<StatusPageMaintenancesView*>(view)->rowModel()->rowCount();
    };
    maintenancesTab.rowTitle = [](QWidget* view, int row) {
        return static_cast<StatusPageMaintenancesView*>(view)->rowModel()->itemAt(row).title;
    };
    maintenancesTab.requestAlone = maintenancesRequestAlone;
    maintenancesTab.path = maintenancesPath;
    maintenancesTab.items = maintenances;

    std::printf("list tabs: median of %d runs; the service answers at once\n", runs);
    report("incidents", incidentsTab, fake, api, 3000);
    report("maintenances", maintenancesTab, fake, api, 2000);

    fake.on("GET", incidentsPath, answer({}));
    std::printf("list incidents reload changing every other row:");
    for (const int count : {1000, 10000, 100000}) {
        std::vector<double> times;
        for (int i = 0; i < 3; ++i)
            times.push_back(reloadOfManyRuns(api, count));
        std::printf("%s %d rows %.1f ms", count == 1000 ? "" : ",", count, median(times));
    }
    std::printf("\n");

    // The badges are measured and drawn at every paint: their cost must not follow the name's length.
    std::printf("list incidents repaint, severity names of:");
    for (const int length : {10000, 100000, 1000000}) {
        std::vector<double> times;
        for (int i = 0; i < 3; ++i)
            times.push_back(repaintWithLongSeverity(fake, api, length));
        std::printf("%s %d characters %.1f ms", length == 10000 ? "" : ",", length, median(times));
    }
    std::printf("\n");
    return 0;
}
