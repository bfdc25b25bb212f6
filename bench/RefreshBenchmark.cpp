// One refresh of a realistic account against a service that answers every request after a fixed
// delay d. The refresh waits for pages, then incidents and maintenances together, then the
// summary, so it cannot beat 3d; the ratio shows what the app adds on top.
// The fake service runs in a process of its own (this program started with "--serve"), and so does
// each client measured ("--client"), so the memory printed is the client's own. The client runs on
// the application's allocator (this program, linked as the application is) and on the C library's
// (the same client built without it, SENTREL_SYSTEM_ALLOCATOR_CLIENT), in interleaved rounds, so
// both meet the same machine load.
//
// Then the idle figure: one client on each allocator refreshes once and rests for a quiet minute,
// as the app rests between refreshes; what it spends meanwhile, on all its threads (the network
// thread's, the allocator's own), is printed as a share of one core. For a quick look while tuning:
//
//     refresh_benchmark [--quiet-seconds N] [--idle-only]
#include "AppStateManager.h"

#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "LargeAccount.h"
#include "RefreshHarness.h"
#include "ReachabilityWatch.h"
#include "ServiceProcess.h"
#include "StatusPageAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace {

using namespace LargeAccount;
using namespace RefreshHarness;

constexpr auto delay = 50ms;
constexpr int refreshCount = 20;
constexpr int rounds = 6;
constexpr int defaultQuietSeconds = 60;
constexpr double idleTargetPercent = 0.1;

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

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A client process's application state on the fake's origin, as the app sets it up.
struct Client
{
    explicit Client(const QUrl &origin)
        : api(origin, &keys)
    {
    }

    int argc = 1;
    char name[18] = "refresh_benchmark";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    InMemoryKeyStore keys{QStringLiteral("benchmark-key")};
    StatusPageAPI api;
    DiscardingSink sink;
    ReachabilityWatch reachability;
    AppStateManager state{&api, &keys, &sink, &reachability};
};

// One client: a warm-up, then refreshCount timed refreshes. Prints "<median ms> <RSS before the
// first refresh> <RSS after the last> <peak RSS>" (MiB) on one line.
int client(const QUrl &origin)
{
    Client session(origin);
    AppStateManager &state = session.state;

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
    std::printf("%.3f %.2f %.2f %.2f\n", medianOf(milliseconds), rssBeforeRefreshing, memoryMiB("VmRSS:"),
                memoryMiB("VmHWM:"));
    return 0;
}

// Processor time of this process, all its threads, in seconds.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Processor time of this process's threads that carry `name` (as the system names them), in
// seconds: the first figure of each one's schedstat is its time on a processor, in nanoseconds.
double threadsCpuSeconds(const QByteArray &name)
{
    double seconds = 0.0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name
            || !schedstat.open(QIODevice::ReadOnly))
            continue;
        seconds += schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return seconds;
}

// One client at rest: a warm-up and one more refresh, then `quietSeconds` in the event loop with
// nothing to do. Prints "<processor seconds> <seconds rested> <of which the allocator's thread>
// <RSS after the refresh> <RSS after the rest>" (MiB) on one line.
int idleClient(const QUrl &origin, int quietSeconds)
{
    Client session(origin);
    AppStateManager &state = session.state;
    for (int i = 0; i < 2; ++i) {
        runRefresh(state);
        if (state.refreshError() || state.incidents().size() != incidentCount) {
            std::fprintf(stderr, "refresh benchmark: a refresh before the rest did not read the account\n");
            return 1;
        }
    }
    const double rssAfterRefresh = memoryMiB("VmRSS:");
    // The allocator's own thread is named by the allocator; the C library's has none.
    const QByteArray allocatorThread = "jemalloc_bg_thd";
    const double allocatorBefore = threadsCpuSeconds(allocatorThread);
    const double before = processCpuSeconds();
    QElapsedTimer rested;
    rested.start();
    QEventLoop rest;
    QTimer::singleShot(std::chrono::seconds(quietSeconds), &rest, &QEventLoop::quit);
    rest.exec();
    const double spent = processCpuSeconds() - before;
    std::printf("%.6f %.3f %.6f %.2f %.2f\n", spent, double(rested.nsecsElapsed()) / 1e9,
                threadsCpuSeconds(allocatorThread) - allocatorBefore, rssAfterRefresh, memoryMiB("VmRSS:"));
    return 0;
}

struct IdleRun
{
    double cpuSeconds = 0.0;
    double seconds = 0.0;
    double allocatorThreadSeconds = 0.0;
    double rssAfterRefresh = 0.0;
    double rssAfterRest = 0.0;

    double percentOfACore() const { return seconds > 0.0 ? 100.0 * cpuSeconds / seconds : 0.0; }
};

QString clientProgram(bool applicationAllocator)
{
    return applicationAllocator ? QCoreApplication::applicationFilePath()
                                : QStringLiteral(SENTREL_SYSTEM_ALLOCATOR_CLIENT);
}

// A client on each allocator, resting side by side (rest costs next to nothing, so neither
// disturbs the other): the application's allocator first, the C library's second.
std::optional<std::pair<IdleRun, IdleRun>> runIdleClients(const QUrl &origin, int quietSeconds)
{
    QProcess processes[2];
    const bool allocators[2] = {true, false};
    for (int i = 0; i < 2; ++i) {
        processes[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processes[i].start(clientProgram(allocators[i]), {QStringLiteral("--idle"), QString::fromUtf8(origin.toEncoded()),
                                                          QString::number(quietSeconds)});
    }
    IdleRun runs[2];
    for (int i = 0; i < 2; ++i) {
        QProcess &process = processes[i];
        if (!process.waitForFinished(300'000 + quietSeconds * 1000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0)
            return std::nullopt;
        const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 5)
            return std::nullopt;
        runs[i] = {figures[0].toDouble(), figures[1].toDouble(), figures[2].toDouble(), figures[3].toDouble(),
                   figures[4].toDouble()};
    }
    return std::pair{runs[0], runs[1]};
}

struct ClientRun
{
    double median = 0.0;
    double rssBefore = 0.0;
    double rssAfter = 0.0;
    double rssPeak = 0.0;
};

// The application's allocator is this program's; the C library's is its sibling's.
std::optional<ClientRun> runClient(const QUrl &origin, bool applicationAllocator)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(clientProgram(applicationAllocator), {QStringLiteral("--client"), QString::fromUtf8(origin.toEncoded())});
    if (!process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 4)
        return std::nullopt;
    return ClientRun{figures[0].toDouble(), figures[1].toDouble(), figures[2].toDouble(), figures[3].toDouble()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--serve") == 0)
        return serve();
    if (argc > 2 && std::strcmp(argv[1], "--client") == 0)
        return client(QUrl::fromEncoded(argv[2]));
    if (argc > 3 && std::strcmp(argv[1], "--idle") == 0)
        return idleClient(QUrl::fromEncoded(argv[2]), std::atoi(argv[3]));

    int quietSeconds = defaultQuietSeconds;
    bool idleOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quiet-seconds") == 0 && i + 1 < argc)
            quietSeconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--idle-only") == 0)
            idleOnly = true;
    }

    QCoreApplication app(argc, argv);
    ServiceProcess server;
    if (!server.start()) {
        std::fprintf(stderr, "refresh benchmark: the fake service did not start\n");
        return 1;
    }

#if defined(SENTREL_JEMALLOC)
    const char *const allocator = "jemalloc";
#else
    const char *const allocator = "the C library's allocator (built without jemalloc)";
#endif
    // Rounds alternate which client goes first, so neither always meets a warmer machine.
    std::vector<ClientRun> application;
    std::vector<ClientRun> system;
    for (int round = 0; round < (idleOnly ? 0 : rounds); ++round) {
        for (const bool applicationAllocator : {round % 2 == 0, round % 2 != 0}) {
            const std::optional<ClientRun> run = runClient(server.origin(), applicationAllocator);
            if (!run) {
                std::fprintf(stderr, "refresh benchmark: a client on %s failed\n",
                             applicationAllocator ? allocator : "the C library's allocator");
                return 1;
            }
            (applicationAllocator ? application : system).push_back(*run);
        }
    }
    const std::optional<std::pair<IdleRun, IdleRun>> idle = runIdleClients(server.origin(), quietSeconds);
    if (!idle) {
        std::fprintf(stderr, "refresh benchmark: a client at rest failed\n");
        return 1;
    }
    const auto printIdle = [&] {
        const auto &[ownIdle, systemIdle] = *idle;
        std::printf("idle after a refresh, %d pages, %d incidents, %d maintenances: client CPU %.3f%% of a core over "
                    "%.0f s on %s (target < %.1f%%; the allocator's own thread %.1f ms of it), RSS %.1f MiB after the "
                    "refresh, %.1f after the rest; %.3f%% on the C library's allocator, RSS %.1f then %.1f\n",
                    pageCount, incidentCount, maintenanceCount, ownIdle.percentOfACore(), ownIdle.seconds, allocator,
                    idleTargetPercent, ownIdle.allocatorThreadSeconds * 1000.0, ownIdle.rssAfterRefresh,
                    ownIdle.rssAfterRest, systemIdle.percentOfACore(), systemIdle.rssAfterRefresh,
                    systemIdle.rssAfterRest);
    };
    if (idleOnly) {
        printIdle();
        return 0;
    }

    const auto medianOfRuns = [](const std::vector<ClientRun> &runs, double ClientRun::*figure) {
        std::vector<double> values;
        for (const ClientRun &run : runs)
            values.push_back(run.*figure);
        return medianOf(values);
    };
    const double floor = 3.0 * double(delay.count());
    const double applicationMedian = medianOfRuns(application, &ClientRun::median);
    const double systemMedian = medianOfRuns(system, &ClientRun::median);

    std::printf("refresh: %d pages, %d incidents, %d maintenances, d = %lld ms; %d refreshes a client, %d rounds of "
                "clients on %s and on the C library's allocator, interleaved\n",
                pageCount, incidentCount, maintenanceCount, static_cast<long long>(delay.count()), refreshCount,
                rounds, allocator);
    for (const bool applicationAllocator : {true, false}) {
        const std::vector<ClientRun> &runs = applicationAllocator ? application : system;
        std::vector<double> ratios;
        for (const ClientRun &run : runs)
            ratios.push_back(run.median / floor);
        std::printf("refresh on %s: median %.1f ms, ratio to 3d = %.0f ms: %.3f (rounds %.3f to %.3f); "
                    "client RSS %.1f MiB before the first refresh, %.1f after the last, peak %.1f\n",
                    applicationAllocator ? allocator : "the C library's allocator",
                    medianOfRuns(runs, &ClientRun::median), floor, medianOfRuns(runs, &ClientRun::median) / floor,
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                    medianOfRuns(runs, &ClientRun::rssBefore), medianOfRuns(runs, &ClientRun::rssAfter),
                    medianOfRuns(runs, &ClientRun::rssPeak));
    }
    printIdle();
    std::printf("refresh ratio (median / 3d), as the application runs: %.3f (target <= 1.05)\n",
                applicationMedian / floor);
    std::printf("refresh on %s / on the C library's allocator: %.3f (target <= 1.03)\n", allocator,
                applicationMedian / systemMedian);
    return 0;
}
