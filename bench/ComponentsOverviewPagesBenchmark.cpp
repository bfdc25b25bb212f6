// Three long lists, each from the answer to its rows laid out and the visible part painted: the
// Components tab with 1,000 components in 20 groups, the Overview of a page with 2,250 active
// incidents, and the dashboard's list of 500 status pages. Each is loaded once into an empty list
// ("first") and once more with one item changed ("reload"). The service answers at once.
//
// The Components tab's time starts when the tab asks (its two requests included; the request
// alone is printed beside). The Overview and the dashboard read the application state, so theirs
// starts when the refresh publishes its answer; the Overview's first load is opening the tab on
// a state that already holds the incidents, as choosing the page does. Beside each pair of wall
// times goes the main thread's own processor time over the same spans: on a busy machine the wall
// times include waiting for a processor, the stall a user would feel on an idle one does not.
//
// Then the Components tab's sections alone for an answer that lists one group again and again,
// at 1,000 to 100,000 listings and components; and the tray menu for 1,000 to 100,000 pages.
#include "BenchSupport.h"
#include "AppStateManager.h"
#include "ComponentSection.h"
#include "DashboardView.h"
#include "NavigationStack.h"
#include "RowListView.h"
#include "StatusItemController.h"
#include "StatusPageComponentsView.h"
#include "StatusPageDetailView.h"
#include "StatusPageOverviewView.h"

#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "ReachabilityWatch.h"
#include "RefreshHarness.h"
#include "StatusPageAPI.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int componentCount = 1000;
constexpr int groupCount = 20;
constexpr int activeIncidentCount = 2250;
constexpr int pageCount = 500;
constexpr int runs = 7;

// Wall time and the main thread's processor time since start().
class Stopwatch
{
public:
    void start()
    {
        m_cpuStart = BenchSupport::threadCpuMs();
        m_wall.start();
    }
    double wallMs() const { return double(m_wall.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return BenchSupport::threadCpuMs() - m_cpuStart; }

private:
    QElapsedTimer m_wall;
    double m_cpuStart = 0;
};

struct Samples
{
    std::vector<double> first, reload, firstCpu, reloadCpu;

    void addFirst(const Stopwatch& watch)
    {
        first.push_back(watch.wallMs());
        firstCpu.push_back(watch.cpuMs());
    }
    void addReload(const Stopwatch& watch)
    {
        reload.push_back(watch.wallMs());
        reloadCpu.push_back(watch.cpuMs());
    }
    void print(const char* name, int items) const
    {
        std::printf("list %s %d: first %.1f ms, reload %.1f ms\n", name, items, median(first), median(reload));
        std::printf("  (main thread busy: first %.1f ms, reload %.1f ms)\n", median(firstCpu), median(reloadCpu));
    }
};

// Runs queued work (the views redraw once per turn of the loop), then paints the window.
void layOutAndPaint(QWidget* window)
{
    QApplication::processEvents();
    (void)window->grab();
}

// ---- Components ----

QJsonArray components(const QString& changedName = {})
{
    static const char* const states[] = {"up", "up", "up", "degraded", "partialoutage", "down", "undermaintenance"};
    QJsonArray list;
    for (int i = 0; i < componentCount; ++i) {
        QJsonObject component{
            {"id", QStringLiteral("component-%1").arg(i)},
            {"name", i == componentCount / 2 && !changedName.isEmpty() ? changedName
                                                                       : QStringLiteral("Checkout service %1").arg(i)},
            {"monitor_state", states[i % 7]},
            {"component_group_id", QStringLiteral("group-%1").arg(i % groupCount)},
            {"status_page_id", "page-1"},
        };
        if (i % 3 == 0)
            component.insert("description", QStringLiteral("Payments and refunds in region %1").arg(i % 11));
        list.append(component);
    }
    return list;
}

QJsonArray groups()
{
    QJsonArray list;
    for (int i = 0; i < groupCount; ++i)
        list.append(QJsonObject{{"id", QStringLiteral("group-%1").arg(i)}, {"name", QStringLiteral("Region %1").arg(i)},
                                {"status_page_id", "page-1"}});
    return list;
}

double componentsRequestAlone(StatusPageAPI& api)
{
    return requestAloneMs([&api] { return api.fetchComponents(QStringLiteral("page-1")); });
}

Stopwatch loadComponents(StatusPageComponentsView* view, QWidget* window)
{
    Stopwatch timer;
    timer.start();
    QEventLoop loop;
    const auto done = QObject::connect(view->viewModel(), &StatusPageComponentsViewModel::isLoadingChanged, &loop,
                                       [&] {
                                           if (!view->viewModel()->isLoading())
                                               loop.quit();
                                       });
    view->viewModel()->loadComponents();
    loop.exec();
    QObject::disconnect(done);
    layOutAndPaint(window);
    return timer;
}

int benchComponents(FakeService& fake, StatusPageAPI& api)
{
    const FakeService::Reply original = answer(components());
    const FakeService::Reply changed = answer(components(QStringLiteral("Renamed service")));
    fake.on("GET", "/user/api/component-groups", answer(groups()));
    fake.on("GET", "/user/api/components", original);
    componentsRequestAlone(api); // warm-up: connection
    std::vector<double> request;
    for (int i = 0; i < runs; ++i)
        request.push_back(componentsRequestAlone(api));

    StatusPage page;
    page.id = QStringLiteral("page-1");
    Samples samples;
    for (int i = 0; i < runs; ++i) {
        auto* view = new StatusPageComponentsView(page, &api);
        NavigationStack stack(view);
        stack.resize(900, 700);
        fake.on("GET", "/user/api/components", answer(QJsonArray{}));
        stack.show(); // loads the empty list
        QEventLoop settle;
        QObject::connect(view->viewModel(), &StatusPageComponentsViewModel::isLoadingChanged, &settle,
                         &QEventLoop::quit);
        settle.exec();
        layOutAndPaint(&stack);

        fake.on("GET", "/user/api/components", original);
        samples.addFirst(loadComponents(view, &stack));
        const int rows = view->list()->model()->rowCount();
        if (rows != componentCount + groupCount) {
            std::fprintf(stderr, "lists benchmark: %d component rows instead of %d\n", rows,
                         componentCount + groupCount);
            return 1;
        }
        fake.on("GET", "/user/api/components", changed);
        samples.addReload(loadComponents(view, &stack));
    }
    samples.print("components", componentCount);
    std::printf("  (components request and decoding alone %.1f ms, in both)\n", median(request));
    return 0;
}

// ---- Application state: the Overview and the dashboard ----

QJsonObject statusPage(int i, const QString& name = {})
{
    return QJsonObject{
        {"id", QStringLiteral("page-%1").arg(i)},
        {"name", name.isEmpty() ? QStringLiteral("Status page %1").arg(i) : name},
        {"status", i % 10 == 0 ? "degraded" : "operational"},
        {"url", QStringLiteral("https://status.example.com/%1").arg(i)},
        {"description", QStringLiteral("Public status of service %1").arg(i)},
        {"created_at", "2025-01-01T00:00:00Z"},
        {"updated_at", "2026-12-01T08:30:00Z"},
        {"metrics", QJsonArray{QJsonObject{{"period", "24h"}, {"uptime", 99.95}, {"incidents", 1}}}},
    };
}

QJsonArray activeIncidents(const QString& changedTitle = {})
{
    QJsonArray list;
    for (int i = 0; i < activeIncidentCount; ++i) {
        list.append(QJsonObject{
            {"id", QStringLiteral("incident-%1").arg(i)},
            {"title", i == activeIncidentCount / 2 && !changedTitle.isEmpty()
                          ? changedTitle
                          : QStringLiteral("Elevated error rates on API cluster %1").arg(i)},
            {"created_at", "2026-11-20T10:15:00Z"},
            {"status_page_id", "page-1"},
            {"incident_state_id", i % 4 == 0 ? "2" : "1"},
            {"ended_at", QJsonValue::Null},
        });
    }
    return list;
}

struct StateFixture
{
    FakeService& fake;
    InMemoryKeyStore keys{QStringLiteral("benchmark-key")};
    StatusPageAPI api{fake.origin(), &keys};
    RefreshHarness::DiscardingSink sink;
    ReachabilityWatch reachability;
    AppStateManager state{&api, &keys, &sink, &reachability};
    Stopwatch sinceAnswer;

    explicit StateFixture(FakeService& service)
        : fake(service)
    {
        // Connected before any view, so it runs before the views hear of the answer.
        QObject::connect(&state, &AppStateManager::statusPagesChanged, &state, [this] { sinceAnswer.start(); });
    }

    void serve(const QJsonArray& pages, const QJsonArray& incidents)
    {
        fake.on("GET", "/user/api/v1/status-pages", answer(pages));
        fake.on("GET", "/user/api/v1/incidents", answer(incidents));
        fake.on("GET", "/user/api/v1/maintenances", answer(QJsonArray{}));
        fake.on("GET", "/user/api/status-pages/status", answer(QJsonArray{}));
    }

    // A refresh with this answer; the time from its publication to the window painted.
    Stopwatch refreshInto(QWidget* window)
    {
        RefreshHarness::runRefresh(state);
        layOutAndPaint(window);
        return sinceAnswer;
    }
};

int benchOverview(FakeService& fake)
{
    StateFixture f(fake);
    const QJsonArray pages{statusPage(1), statusPage(2)};
    f.serve(pages, activeIncidents());
    RefreshHarness::runRefresh(f.state);
    const StatusPage page = f.state.statusPages().value(0);
    if (StatusPageOverviewView::activeIncidents(page, f.state.incidents()).size() != activeIncidentCount) {
        std::fprintf(stderr, "lists benchmark: the page does not have %d active incidents\n", activeIncidentCount);
        return 1;
    }

    // The tab opens inside the window that is already shown, as the detail view puts it there.
    QWidget window;
    auto* windowLayout = new QVBoxLayout(&window);
    window.resize(900, 700);
    window.show();
    layOutAndPaint(&window);

    Samples samples;
    std::vector<double> incidentsRequest;
    for (int i = 0; i < runs; ++i) {
        f.serve(pages, activeIncidents());
        RefreshHarness::runRefresh(f.state);
        QApplication::processEvents(); // the refresh lets go of the lists it replaced

        Stopwatch timer;
        timer.start();
        auto* view = new StatusPageOverviewView(page, &f.state);
        windowLayout->addWidget(view);
        layOutAndPaint(&window);
        samples.addFirst(timer);

        f.serve(pages, activeIncidents(QStringLiteral("Renamed incident")));
        samples.addReload(f.refreshInto(&window));
        delete view;
    }

    // The Incidents tab chosen right after a refresh published the incidents: its request must
    // not wait for the Overview.
    for (int i = 0; i < runs; ++i) {
        StatusPageDetailView detail(page, &f.state);
        detail.resize(900, 700);
        detail.show();
        layOutAndPaint(&detail);
        f.serve(pages, activeIncidents(i % 2 ? QStringLiteral("Renamed incident") : QString()));
        RefreshHarness::runRefresh(f.state); // the Overview's redraw is now due
        fake.clearRequests();
        const auto chosen = std::chrono::steady_clock::now();
        detail.selectTab(StatusPageDetailView::Tab::incidents);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (fake.requestCount() > 0)
                loop.quit();
        });
        poll.start(0);
        loop.exec();
        const auto arrived = fake.requests().first().arrivedAt;
        incidentsRequest.push_back(std::chrono::duration<double, std::milli>(arrived - chosen).count());
        RefreshHarness::runRefresh(f.state); // let the tab's load end before the tab goes
        layOutAndPaint(&detail);
    }
    samples.print("overview", activeIncidentCount);
    std::printf("  (the Incidents tab's request reaches the service %.1f ms after the tab is chosen)\n",
                median(incidentsRequest));
    return 0;
}

int benchPages(FakeService& fake)
{
    QJsonArray pages;
    for (int i = 0; i < pageCount; ++i)
        pages.append(statusPage(i));
    QJsonArray renamed = pages;
    renamed[pageCount / 2] = statusPage(pageCount / 2, QStringLiteral("Renamed page"));

    Samples samples;
    for (int i = 0; i < runs; ++i) {
        StateFixture f(fake);
        DashboardView view(&f.state);
        view.resize(900, 700);
        view.show();
        layOutAndPaint(&view);

        f.serve(pages, QJsonArray{});
        samples.addFirst(f.refreshInto(&view));
        auto* list = view.findChild<QAbstractItemView*>(QStringLiteral("pageList"));
        if (!list || list->model()->rowCount() != pageCount + 2) {
            std::fprintf(stderr, "lists benchmark: the dashboard does not list %d pages\n", pageCount);
            return 1;
        }
        f.serve(renamed, QJsonArray{});
        samples.addReload(f.refreshInto(&view));
    }
    samples.print("pages", pageCount);
    return 0;
}

// The Components tab's sections and rows from an answer that lists one group `count` times and
// gives it `count` components: their cost must follow the answer's length, not the product.
void benchRepeatedGroup()
{
    std::printf("components sections, one group listed n times with n components:");
    for (const int count : {1000, 10000, 100000}) {
        QList<ComponentGroup> groups;
        QList<Component> components;
        for (int i = 0; i < count; ++i) {
            groups.append(ComponentGroup{QStringLiteral("g1"), QStringLiteral("Core"), std::nullopt});
            Component component;
            component.id = QStringLiteral("c%1").arg(i);
            component.name = component.id;
            component.groupId = QStringLiteral("g1");
            components.append(component);
        }
        std::vector<double> times;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            const QList<ComponentSection::Row> rows =
                ComponentSection::rows(ComponentSection::build(components, groups));
            times.push_back(msSince(timer));
            if (rows.size() != 2 * count) {
                std::fprintf(stderr, "lists benchmark: %lld section rows instead of %d\n", qlonglong(rows.size()),
                             2 * count);
                std::exit(1);
            }
        }
        std::printf("%s n=%d %.1f ms", count == 1000 ? "" : ",", count, median(times));
    }
    std::printf("\n");
}

// The tray menu rebuilt for an account of 1,000 to 100,000 pages (one entry each), as after every
// change and every 10 seconds. Qt adds each entry to a menu by looking through the entries it
// already holds, so past some ten thousand pages this grows with the square of their number.
void benchTrayMenu()
{
    std::printf("tray menu rebuild:");
    for (const int count : {1000, 10000, 100000}) {
        StatusMenuModel::Snapshot snapshot;
        for (int i = 0; i < count; ++i) {
            StatusPage page;
            page.id = QStringLiteral("page-%1").arg(i);
            page.name = QStringLiteral("Status page %1").arg(i);
            snapshot.statusPages.append(page);
        }
        StatusItemController controller([&snapshot] { return snapshot; });
        controller.setupMenuBar();
        QElapsedTimer timer;
        timer.start();
        controller.updateMenuBar();
        const double ms = msSince(timer);
        if (controller.menu()->actions().size() < count) {
            std::fprintf(stderr, "lists benchmark: the tray menu has fewer entries than %d pages\n", count);
            std::exit(1);
        }
        std::printf("%s %d pages %.1f ms", count == 1000 ? "" : ",", count, ms);
        std::fflush(stdout);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FakeService fake;
    InMemoryKeyStore keys(QStringLiteral("benchmark-key"));
    StatusPageAPI api(fake.origin(), &keys);
    if (const int failed = benchComponents(fake, api))
        return failed;
    if (const int failed = benchOverview(fake))
        return failed;
    if (const int failed = benchPages(fake))
        return failed;
    benchRepeatedGroup();
    benchTrayMenu();
    return 0;
}
