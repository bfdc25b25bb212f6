// The Monitors tab with 500 monitors on one page: the first load (rows built, laid out and
// painted) and a reload in which one monitor in view changed (rows reused), each timed from the
// moment the service answers (so the answer's transfer and decoding count, the request's way
// there does not) to the rows laid out and painted. The request alone is timed beside. Then a
// metrics panel's latency chart at 1,000 to 1,000,000 samples: its paints must stop growing once
// the samples outnumber the chart's pixel columns.
#include "BenchSupport.h"
#include "LatencyChartView.h"
#include "MonitorListModel.h"
#include "MonitorListView.h"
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
#include <QScrollBar>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int monitorCount = 500;
constexpr int runs = 7;
// The row whose monitor the reload changes: one in view.
constexpr int changedRow = 2;

QJsonArray monitors(const QString& changedName = {})
{
    static const char* const types[] = {"http", "tcp", "dns", "api"};
    static const char* const states[] = {"up", "up", "up", "degraded", "down"};
    QJsonArray list;
    for (int i = 0; i < monitorCount; ++i) {
        list.append(QJsonObject{
            {"id", QStringLiteral("monitor-%1").arg(i)},
            {"name", i == changedRow && !changedName.isEmpty() ? changedName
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

double requestAlone(StatusPageAPI& api)
{
    return requestAloneMs([&api] { return api.fetchMonitors(); });
}

using Clock = std::chrono::steady_clock;

// When the fake service last answered; its handlers run on the service's own thread.
std::atomic<Clock::rep> answeredAt{0};

// Serves `reply` and notes the moment it is handed over.
void serve(FakeService& fake, const FakeService::Reply& reply)
{
    fake.on("GET", "/user/api/v1/monitors", [reply](const FakeService::Request&) {
        answeredAt = Clock::now().time_since_epoch().count();
        return reply;
    });
}

struct LoadTimes
{
    double total = 0;      // from the request to the rows laid out and painted
    double fromAnswer = 0; // from the service's answer to the same
};

// One load of the tab until its rows are laid out and the visible part is painted.
LoadTimes load(StatusPageMonitorsView* view, NavigationStack& stack)
{
    LoadTimes times;
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QObject::connect(view->viewModel(), &StatusPageMonitorsViewModel::isLoadingChanged, &loop, [&] {
        if (!view->viewModel()->isLoading())
            loop.quit();
    });
    view->viewModel()->loadMonitors();
    loop.exec();
    QApplication::processEvents();
    (void)stack.grab();
    times.total = double(timer.nsecsElapsed()) / 1e6;
    const Clock::duration sinceAnswer = Clock::now().time_since_epoch() - Clock::duration(answeredAt.load());
    times.fromAnswer = std::chrono::duration<double, std::milli>(sinceAnswer).count();
    return times;
}

} // namespace

// A latency chart as wide as a metrics panel, showing `samples` noisy samples with a spike now
// and then: the time to take the series and paint, and to paint again as a drag over it does.
std::pair<double, double> chartTimes(int samples)
{
    QList<LatencyDataPoint> series;
    series.reserve(samples);
    quint32 noise = 12345;
    for (int i = 0; i < samples; ++i) {
        noise = noise * 1103515245u + 12345u;
        series.append({i, 200 + qint64(noise >> 16) % 80 + (i % 997 == 0 ? 900 : 0), std::nullopt});
    }
    LatencyChartView chart;
    chart.resize(560, chart.height());
    chart.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    chart.setSeries(series);
    (void)chart.grab();
    const double first = msSince(timer);
    std::vector<double> repaints;
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        chart.setSelectedIndex(samples * i / 5);
        (void)chart.grab();
        repaints.push_back(msSince(timer));
    }
    return {first, median(repaints)};
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FakeService fake;
    InMemoryKeyStore keys(QStringLiteral("benchmark-key"));
    StatusPageAPI api(fake.origin(), &keys);
    const FakeService::Reply original = answer(monitors());
    const FakeService::Reply changed = answer(monitors(QStringLiteral("Renamed endpoint")));

    serve(fake, original);
    requestAlone(api); // warm-up: connection
    std::vector<double> request;
    for (int i = 0; i < runs; ++i)
        request.push_back(requestAlone(api));

    StatusPage page;
    page.id = QStringLiteral("page-1");
    std::vector<double> first;
    std::vector<double> firstTotal;
    std::vector<double> reload;
    std::vector<double> reloadTotal;
    std::vector<double> scroll;
    qsizetype builtAfterFirst = 0;
    int screens = 0;
    for (int i = 0; i < runs; ++i) {
        auto* view = new StatusPageMonitorsView(page, &api);
        NavigationStack stack(view);
        stack.resize(900, 700);
        serve(fake, original);
        stack.show(); // starts a load; wait for it, then time loads of our own
        QEventLoop settle;
        QObject::connect(view->viewModel(), &StatusPageMonitorsViewModel::isLoadingChanged, &settle, &QEventLoop::quit);
        settle.exec();

        // A fresh tab: drop the rows the show built by loading an empty answer first.
        serve(fake, answer({}));
        load(view, stack);
        serve(fake, original);
        const LoadTimes firstLoad = load(view, stack);
        first.push_back(firstLoad.fromAnswer);
        firstTotal.push_back(firstLoad.total);
        builtAfterFirst = view->rows().size();
        if (view->list()->listModel()->rowCount() != monitorCount || builtAfterFirst >= monitorCount) {
            std::fprintf(stderr, "monitors tab benchmark: %d rows, %lld built\n", view->list()->listModel()->rowCount(),
                         static_cast<long long>(builtAfterFirst));
            return 1;
        }
        const MonitorRowView* before = view->list()->rowWidget(changedRow);
        serve(fake, changed);
        const LoadTimes reloadTimes = load(view, stack);
        reload.push_back(reloadTimes.fromAnswer);
        reloadTotal.push_back(reloadTimes.total);
        if (!before || view->list()->rowWidget(changedRow) != before) {
            std::fprintf(stderr, "monitors tab benchmark: the reload did not reuse the rows\n");
            return 1;
        }

        // Scrolling from top to bottom a screen at a time, each screen built and painted.
        MonitorListView* list = view->list();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        QScrollBar* bar = list->verticalScrollBar();
        screens = 0;
        for (int y = 0; y <= bar->maximum(); y += list->viewport()->height()) {
            bar->setValue(y);
            list->viewport()->repaint();
            QApplication::processEvents(); // as the app's loop would between two scroll steps
            // The rows dropped far away go as the app's loop deletes them; outside a loop they
            // would stay, and every later scroll step would move them all.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ++screens;
        }
        scroll.push_back(double(timer.nsecsElapsed()) / 1e6 / screens);
    }

    std::printf("list monitors %d: first %.1f ms, reload %.1f ms\n", monitorCount, median(first), median(reload));
    std::printf("monitors tab: %d monitors of the page among %d, median of %d runs, %lld rows built\n", monitorCount,
                2 * monitorCount, runs, static_cast<long long>(builtAfterFirst));
    std::printf("monitors tab: request and decoding alone %.1f ms\n", median(request));
    std::printf("monitors tab: with the request, first load %.1f ms, reload with one monitor changed %.1f ms\n",
                median(firstTotal), median(reloadTotal));
    std::printf("monitors tab: scrolling, %.1f ms per screen built and painted (%d screens)\n", median(scroll), screens);

    std::printf("latency chart, shown and painted / painted again with a new selection:");
    for (const int samples : {1000, 10000, 100000, 1000000}) {
        const auto [first, again] = chartTimes(samples);
        std::printf("%s %d samples %.1f / %.1f ms", samples == 1000 ? "" : ",", samples, first, again);
    }
    std::printf("\n");
    return 0;
}
