// One refresh of a realistic account against a service that answers every request after a fixed
// delay d. The refresh waits for pages, then incidents and maintenances together, then the
// summary, so it cannot beat 3d; the ratio shows what the app adds on top.
// The fake service runs in a second process (this program started with "--serve"), so the memory
// printed is the client's own: the fake's answer bodies and request log live in the other process.
#include "AppStateManager.h"

#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "NotificationSink.h"
#include "ReachabilityWatch.h"
#include "StatusPageAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto delay = 50ms;
constexpr int pageCount = 100;
constexpr int incidentCount = 2000;
constexpr int maintenanceCount = 500;
constexpr int refreshCount = 20;

class DiscardingSink : public NotificationSink
{
public:
    void post(const LocalNotification &) override {}
};

QString pageId(int i)
{
    return QStringLiteral("page-%1").arg(i);
}

QJsonArray pages()
{
    QJsonArray list;
    for (int i = 0; i < pageCount; ++i) {
        list.append(QJsonObject{
            {"id", pageId(i)},
            {"name", QStringLiteral("Status page %1").arg(i)},
            {"slug", QStringLiteral("status-page-%1").arg(i)},
            {"url", QStringLiteral("https://status.example.com/%1").arg(i)},
            {"description", QStringLiteral("Public status of service %1 and its dependencies").arg(i)},
            {"status", i % 10 == 0 ? "degraded" : "operational"},
            {"created_at", "2025-01-01T00:00:00Z"},
            {"updated_at", "2026-12-01T08:30:00.250Z"},
            {"metrics", QJsonArray{QJsonObject{{"period", "24h"}, {"uptime", 99.95}, {"incidents", 1}},
                                   QJsonObject{{"period", "7d"}, {"uptime", 99.9}, {"incidents", 3}},
                                   QJsonObject{{"period", "30d"}, {"uptime", 99.8}, {"incidents", 9}}}},
        });
    }
    return list;
}

QJsonArray incidents()
{
    QJsonArray list;
    for (int i = 0; i < incidentCount; ++i) {
        QJsonObject incident{
            {"id", QStringLiteral("incident-%1").arg(i)},
            {"title", QStringLiteral("Elevated error rates on API cluster %1").arg(i % 37)},
            {"message", QStringLiteral("We are investigating elevated error rates affecting a subset of requests. "
                                       "Engineers are working on mitigation; updates follow every 30 minutes.")},
            {"created_at", "2026-11-20T10:15:00Z"},
            {"updated_at", "2026-11-20T11:00:00.500Z"},
            {"status_page_id", pageId(i % pageCount)},
            {"component_id", QStringLiteral("component-%1").arg(i % 250)},
            {"severity_name", "Major"},
            {"incident_state", "Investigating"},
            {"incident_state_id", i % 20 == 0 ? "1" : "4"},
        };
        if (i % 20 == 0)
            incident.insert("ended_at", QJsonValue::Null);
        else
            incident.insert("ended_at", "2026-11-20T12:00:00Z");
        list.append(incident);
    }
    return list;
}

QJsonArray maintenances()
{
    QJsonArray list;
    for (int i = 0; i < maintenanceCount; ++i) {
        list.append(QJsonObject{
            {"id", i},
            {"title", QStringLiteral("Database upgrade window %1").arg(i)},
            {"message", QStringLiteral("Planned upgrade of the primary database; brief read-only periods expected.")},
            {"start_at", i % 5 == 0 ? "2027-01-10T02:00:00Z" : "2026-10-01T02:00:00Z"},
            {"end_at", i % 5 == 0 ? "2027-01-10T04:00:00Z" : "2026-10-01T04:00:00Z"},
            {"created_at", "2026-09-01T00:00:00Z"},
            {"status_page_id", pageId(i % pageCount)},
            {"affected_components", "component-1,component-2,component-3"},
        });
    }
    return list;
}

QJsonObject summary()
{
    QJsonArray entries;
    for (int i = 0; i < pageCount; ++i) {
        entries.append(QJsonObject{{"id", pageId(i)},
                                   {"name", QStringLiteral("Status page %1").arg(i)},
                                   {"status", QJsonObject{{"code", i % 10 == 0 ? "degraded" : "operational"},
                                                          {"label", "Operational"}}}});
    }
    return {{"data", QJsonObject{{"status_pages", entries}}}};
}

// The fake's server compresses a plain "application/json" answer for every request, which costs
// far more than d and is the server's time, not the app's; a charset parameter turns that off.
FakeService::Reply delayed(const QJsonObject &body)
{
    FakeService::Reply reply = FakeService::Reply::json(body).after(delay);
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

QCoro::Task<> signalWhenDone(QCoro::Task<> task, bool *done, QEventLoop *loop)
{
    co_await std::move(task);
    *done = true;
    loop->quit();
}

// Runs one refresh the way the app does: inside a blocking event loop that wakes as soon as a
// socket or timer is ready. (The test helper's wait sleeps 10 ms between passes, which would be
// measured here as the app's time.)
void runRefresh(AppStateManager &state)
{
    QEventLoop loop;
    bool done = false;
    signalWhenDone(state.refresh(), &done, &loop);
    if (!done)
        loop.exec();
}

// A figure of this process alone from /proc/self/status ("VmRSS:" now, "VmHWM:" its peak), in
// MiB; the child serving the account is counted apart.
double memoryMiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    // A /proc file has no size, so it is read whole rather than line by line up to its "end".
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).simplified().split(' ').constFirst().toDouble() / 1024.0; // kB
    }
    return 0.0;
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
    std::printf("%s\n", fake.origin().toEncoded().constData());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--serve") == 0)
        return serve();

    QCoreApplication app(argc, argv);

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForStarted() || !server.waitForReadyRead(60'000) || !server.canReadLine()) {
        std::fprintf(stderr, "refresh benchmark: the fake service did not start\n");
        return 1;
    }
    const QUrl origin = QUrl::fromEncoded(server.readLine().trimmed());
    const auto stopServer = qScopeGuard([&server] {
        server.closeWriteChannel();
        if (!server.waitForFinished(5'000))
            server.kill();
    });

    InMemoryKeyStore keys(QStringLiteral("benchmark-key"));
    StatusPageAPI api(origin, &keys);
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
    std::printf("refresh ratio (median / 3d): %.3f (target <= 1.10)\n", median / floor);
    std::printf("refresh: client RSS %.1f MiB before the first refresh, %.1f MiB after the last, peak %.1f MiB "
                "(the fake service runs in another process)\n",
                rssBeforeRefreshing, memoryMiB("VmRSS:"), memoryMiB("VmHWM:"));
    return 0;
}
