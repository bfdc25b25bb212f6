// The Monitors tab with 500 monitors on one page: the first load (rows built, laid out and
// painted) and a reload in which one monitor changed (rows reused). The service answers at
// once; the time of the request alone is printed beside, so the tab's own share shows.
#include "MonitorRowView.h"
#include "NavigationStack.h"
#include "StatusPageMonitorsView.h"

#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "StatusPageAPI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int monitorCount = 500;
constexpr int runs = 7;

QJsonArray monitors(const QString& changedName = {})
{
    static const char* const types[] = {"http", "tcp", "dns", "api"};
    static const char* const states[] = {"up", "up", "up", "degraded", "down"};
    QJsonArray list;
    for (int i = 0; i < monitorCount; ++i) {
        list.append(QJsonObject{
            {"id", QStringLiteral("monitor-%1").arg(i)},
            {"name", i == monitorCount / 2 && !changedName.isEmpty() ? changedName
                                                                     : QStringLiteral("Checkout API endpoint %1").arg(i)},
            {"type", types[i % 4]},
            {"target", QStringLiteral("https://api.example.com/health/%1").arg(i)},
            {"enabled", i % 25 != 0},
            {"state", states[i % 5]},
            {"interval_seconds", 60},
            {"updated_at", "2026-12-01T08:30:00Z"},
            {"status_page_id", "page-1"},
        });
        // Monitors of other pages, which the tab drops.
        list.append(QJsonObject{{"id", QStringLiteral("other-%1").arg(i)}, {"name", "Elsewhere"},
                                {"status_page_id", "page-2"}});
    }
    return list;
}

// Uncompressed, like the other benchmarks: the fake's compression is the server's time.
FakeService::Reply answer(const QJsonArray& list)
{
    FakeService::Reply reply = FakeService::Reply::json(QJsonObject{{"data", list}});
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

QCoro::Task<> fetch(StatusPageAPI* api, QEventLoop* loop)
{
    try {
        co_await api->fetchMonitors();
    } catch (...) {
    }
    loop->quit();
}

double requestAlone(StatusPageAPI& api)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    fetch(&api, &loop);
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct LoadTimes
{
    double rowsBuilt = 0; // the answer read and the rows made or updated
    double shown = 0;     // and then laid out and the visible part painted
};

// One load of the tab until its rows are laid out and the visible part is painted.
LoadTimes load(StatusPageMonitorsView* view, NavigationStack& stack)
{
    LoadTimes times;
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    // Connected after the tab's own handlers, so this runs once the rows are in place.
    const auto rowsBuilt = QObject::connect(view->viewModel(), &StatusPageMonitorsViewModel::monitorsChanged,
                                            &loop, [&] { times.rowsBuilt = double(timer.nsecsElapsed()) / 1e6; });
    QObject::connect(view->viewModel(), &StatusPageMonitorsViewModel::isLoadingChanged, &loop, [&] {
        if (!view->viewModel()->isLoading())
            loop.quit();
    });
    view->viewModel()->loadMonitors();
    loop.exec();
    QObject::disconnect(rowsBuilt);
    QApplication::processEvents();
    (void)stack.grab();
    times.shown = double(timer.nsecsElapsed()) / 1e6;
    return times;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FakeService fake;
    InMemoryKeyStore keys(QStringLiteral("benchmark-key"));
    StatusPageAPI api(fake.origin(), &keys);
    const FakeService::Reply original = answer(monitors());
    const FakeService::Reply changed = answer(monitors(QStringLiteral("Renamed endpoint")));

    fake.on("GET", "/user/api/v1/monitors", original);
    requestAlone(api); // warm-up: connection
    std::vector<double> request;
    for (int i = 0; i < runs; ++i)
        request.push_back(requestAlone(api));

    StatusPage page;
    page.id = QStringLiteral("page-1");
    std::vector<double> firstBuilt;
    std::vector<double> first;
    std::vector<double> reloadBuilt;
    std::vector<double> reload;
    std::vector<double> scroll;
    int screens = 0;
    for (int i = 0; i < runs; ++i) {
        auto* view = new StatusPageMonitorsView(page, &api);
        NavigationStack stack(view);
        stack.resize(900, 700);
        fake.on("GET", "/user/api/v1/monitors", original);
        stack.show(); // starts a load; wait for it, then time loads of our own
        QEventLoop settle;
        QObject::connect(view->viewModel(), &StatusPageMonitorsViewModel::isLoadingChanged, &settle, &QEventLoop::quit);
        settle.exec();

        // A fresh tab: drop the rows the show built by loading an empty answer first.
        fake.on("GET", "/user/api/v1/monitors", answer({}));
        load(view, stack);
        fake.on("GET", "/user/api/v1/monitors", original);
        const LoadTimes firstLoad = load(view, stack);
        firstBuilt.push_back(firstLoad.rowsBuilt);
        first.push_back(firstLoad.shown);
        if (view->rows().size() != monitorCount) {
            std::fprintf(stderr, "monitors tab benchmark: %lld rows instead of %d\n",
                         static_cast<long long>(view->rows().size()), monitorCount);
            return 1;
        }
        const MonitorRowView* before = view->rows().at(monitorCount / 2);
        fake.on("GET", "/user/api/v1/monitors", changed);
        const LoadTimes reloadTimes = load(view, stack);
        reloadBuilt.push_back(reloadTimes.rowsBuilt);
        reload.push_back(reloadTimes.shown);
        if (view->rows().at(monitorCount / 2) != before) {
            std::fprintf(stderr, "monitors tab benchmark: the reload did not reuse the rows\n");
            return 1;
        }

        // Scrolling from top to bottom a screen at a time, each screen painted.
        auto* area = view->findChild<QScrollArea*>();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        QScrollBar* bar = area->verticalScrollBar();
        screens = 0;
        for (int y = 0; y <= bar->maximum(); y += area->viewport()->height()) {
            bar->setValue(y);
            area->viewport()->repaint();
            ++screens;
        }
        scroll.push_back(double(timer.nsecsElapsed()) / 1e6 / screens);
    }

    std::printf("monitors tab: %d monitors of the page among %d, median of %d runs\n", monitorCount,
                2 * monitorCount, runs);
    std::printf("monitors tab: request and decoding alone %.1f ms\n", median(request));
    std::printf("monitors tab: first load %.1f ms (rows built after %.1f ms)\n", median(first), median(firstBuilt));
    std::printf("monitors tab: reload with one monitor changed %.1f ms (rows updated after %.1f ms)\n", median(reload),
                median(reloadBuilt));
    std::printf("monitors tab: scrolling, %.1f ms per screen painted (%d screens)\n", median(scroll), screens);
    return 0;
}
