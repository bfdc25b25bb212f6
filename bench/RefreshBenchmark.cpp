// One refresh of a realistic account against a service that answers every request after a fixed
// delay d. The refresh waits for pages, then incidents and maintenances together, then the
// summary, so it cannot beat 3d; the ratio shows what the app adds on top.
// The fake service runs in a second process (this program started with "--serve"), so the memory
// printed is the client's own: the fake's answer bodies and request log live in the other process.
#include "AppStateManager.h"

#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "LargeAccount.h"
#include "MemoryPolicy.h"
#include "RefreshHarness.h"
#include "ReachabilityWatch.h"
#include "ServiceProcess.h"
#include "StatusPageAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace std::chrono_literals;

namespace {

using namespace LargeAccount;
using namespace RefreshHarness;

constexpr auto delay = 50ms;
constexpr int refreshCount = 20;

// The fake's server compresses a plain "application/json" answer for every request, which costs
// far more than d and is the server's time, not the app's; a charset parameter turns that off.
FakeService::Reply delayed(const QJsonObject &body)
{
    FakeService::Reply reply = FakeService::Reply::json(body).after(delay);
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

// The child: serves the account until its standard input closes. Its first line of output is
// the origin it listens on.
int serve()
{
    FakeService fake;
    if (!fake.isListening())
        return 1;
    fake.on("GET", "/user/api/v1/status-pages", delayed({{"data", pages()}}));
    fake.on("GET", "/user/api/v1/incidents", delayed({{"data", incidents()}}));
    fake.on("GET", "/user/api/v1/maintenances", delayed({{"data", maintenances()}}));
    fake.on("GET", "/user/api/status-pages/status", delayed(summary()));
    ServiceProcess::serve(fake.origin(), [](const QByteArray &) { return QByteArray(); });
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--serve") == 0)
        return serve();
    MemoryPolicy::apply(); // the client as the application runs it; the fake keeps the defaults

    QCoreApplication app(argc, argv);

    ServiceProcess server;
    if (!server.start()) {
        std::fprintf(stderr, "refresh benchmark: the fake service did not start\n");
        return 1;
    }

    InMemoryKeyStore keys(QStringLiteral("benchmark-key"));
    StatusPageAPI api(server.origin(), &keys);
    DiscardingSink sink;
    ReachabilityWatch reachability;
    AppStateManager state(&api, &keys, &sink, &reachability);

    const double rssBeforeRefreshing = memoryMiB("VmRSS:");
    runRefresh(state); // warm-up: connections, first decode
    if (state.refreshError() || state.statusPages().size() != pageCount || state.incidents().size() != incidentCount
        || state.maintenances().size() != maintenanceCount) {
        std::fprintf(stderr, "refresh benchmark: the warm-up refresh did not read the account\n");
        return 1;
    }

    std::vector<double> milliseconds;
    for (int i = 0; i < refreshCount; ++i) {
        QElapsedTimer timer;
        timer.start();
        runRefresh(state);
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (state.refreshError()) {
            std::fprintf(stderr, "refresh benchmark: refresh %d failed\n", i + 1);
            return 1;
        }
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    const double median = (milliseconds[refreshCount / 2 - 1] + milliseconds[refreshCount / 2]) / 2.0;
    const double floor = 3.0 * double(delay.count());

    std::printf("refresh: %d pages, %d incidents, %d maintenances, d = %lld ms\n", pageCount, incidentCount,
                maintenanceCount, static_cast<long long>(delay.count()));
    std::printf("refresh: median %.1f ms over %d refreshes, floor 3d = %.0f ms\n", median, refreshCount, floor);
    std::printf("refresh ratio (median / 3d): %.3f (target <= 1.05)\n", median / floor);
    std::printf("refresh: client RSS %.1f MiB before the first refresh, %.1f MiB after the last, peak %.1f MiB "
                "(the fake service runs in another process)\n",
                rssBeforeRefreshing, memoryMiB("VmRSS:"), memoryMiB("VmHWM:"));
    return 0;
}
