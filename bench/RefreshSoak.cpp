// Soak of the refresh: the application state with the real client against the loopback fake, one
// refresh after another with no pause, and a fault injected into one refresh in three. After each
// refresh it checks what the user would see: the new lists after a success; after a failure the
// lists of the last good refresh, the error text, the overall status stale (or still down), the
// loading flag down, and the next refresh running. It prints the pace, the failures by kind and
// the client's resident memory and heap in use from refresh 1,000 and at the end: the fake runs in a
// second process (this program started with "--serve"), which is told before each refresh what to
// serve.
//
//     refresh_soak [refreshes = 10000] [seed = 1] [idle timeout in ms = 200]
//
// The idle timeout given is the client's only in the refreshes served too slowly; every other
// refresh runs with the app's own limits. A build with a sanitizer answers many times slower:
// give it a longer idle timeout.
#include "AppStateManager.h"

#include "FakeService.h"
#include "HeapStatistics.h"
#include "InMemoryKeyStore.h"
#include "LargeAccount.h"
#include "RefreshHarness.h"
#include "ReachabilityWatch.h"
#include "ServiceProcess.h"
#include "StatusPageAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <vector>

using namespace std::chrono_literals;

namespace {

enum class Fault { none, http500, http401, http429, truncated, malformed, wrongShape, slow, dropped, oversized };
constexpr std::array faultKinds{Fault::http500, Fault::http401,  Fault::http429, Fault::truncated, Fault::malformed,
                                Fault::wrongShape, Fault::slow,   Fault::dropped, Fault::oversized};

const char *faultName(Fault fault)
{
    switch (fault) {
    case Fault::none:
        return "none";
    case Fault::http500:
        return "HTTP 500";
    case Fault::http401:
        return "HTTP 401";
    case Fault::http429:
        return "HTTP 429";
    case Fault::truncated:
        return "truncated body";
    case Fault::malformed:
        return "malformed JSON";
    case Fault::wrongShape:
        return "wrong-shaped member";
    case Fault::slow:
        return "slower than the idle timeout";
    case Fault::dropped:
        return "dropped connection";
    case Fault::oversized:
        break;
    }
    return "body over the size cap";
}

enum class Route { pages, incidents, maintenances };

constexpr auto defaultIdleTimeout = 200ms;
constexpr qint64 bodyCap = 8 * 1024 * 1024;

// The slow answer comes ten idle timeouts late: the client's timer would have to fire that much
// behind time for the answer to beat it.
std::chrono::milliseconds slowAnswerDelay(std::chrono::milliseconds idleTimeout)
{
    return 10 * idleTimeout;
}

// What the next refresh is served: which incident list, and which fault on which request. Handlers
// run on the fake's threads, so the plan is read under a lock.
struct Plan
{
    std::mutex mutex;
    bool resolvedVariant = false;
    Fault fault = Fault::none;
    Route target = Route::pages;
};

struct Bodies
{
    QByteArray pages;
    QByteArray openIncidents;
    QByteArray resolvedIncidents;
    QByteArray maintenances;
    QByteArray malformed = R"({"data": [{"id": "x", "name": )";
    QByteArray wrongShape = R"({"data": [{"id": "x", "name": 42, "title": 42, "created_at": "2026-01-01T00:00:00Z"}]})";
    QByteArray oversized;
};

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A charset parameter keeps the fake from compressing every answer, which would be its own time.
FakeService::Reply jsonReply(QByteArray body, int status = 200)
{
    return FakeService::Reply::raw(std::move(body), status, "application/json; charset=utf-8");
}

FakeService::Reply faultReply(Fault fault, const QByteArray &normal, const Bodies &bodies,
                              std::chrono::milliseconds idleTimeout)
{
    switch (fault) {
    case Fault::http500:
        return FakeService::Reply::raw("internal error", 500);
    case Fault::http401:
        return jsonReply(R"({"error": "unauthorized"})", 401);
    case Fault::http429:
        return FakeService::Reply::raw("slow down", 429).withHeader("Retry-After", "1");
    case Fault::truncated:
        return jsonReply(normal.left(normal.size() / 2));
    case Fault::malformed:
        return jsonReply(bodies.malformed);
    case Fault::wrongShape:
        return jsonReply(bodies.wrongShape);
    case Fault::slow:
        return jsonReply(normal).after(slowAnswerDelay(idleTimeout));
    case Fault::dropped: {
        FakeService::Reply reply = jsonReply(normal);
        reply.dropConnection = true;
        return reply;
    }
    case Fault::oversized:
        return jsonReply(bodies.oversized);
    case Fault::none:
        break;
    }
    return jsonReply(normal);
}

// The child: serves the large account with the fault the parent last asked for. "plan <resolved>
// <fault> <route>" sets what the next refresh is served; "count" answers the number of requests
// since the last "count".
int serve(std::chrono::milliseconds idleTimeout)
{
    Bodies bodies;
    bodies.pages = compact({{"data", LargeAccount::pages()}});
    bodies.openIncidents = compact({{"data", LargeAccount::incidents()}});
    bodies.resolvedIncidents = compact({{"data", LargeAccount::incidents(LargeAccount::incidentCount - 1, true)}});
    bodies.maintenances = compact({{"data", LargeAccount::maintenances()}});
    bodies.oversized = R"({"data": [], "padding": ")" + QByteArray(int(bodyCap + 1024 * 1024), 'x') + R"("})";
    const QByteArray summary = compact(LargeAccount::summary());

    Plan plan;
    FakeService fake;
    if (!fake.isListening())
        return 1;
    const auto serveRoute = [&plan, &bodies, idleTimeout](Route route) {
        return [&plan, &bodies, route, idleTimeout](const FakeService::Request &) {
            std::lock_guard lock(plan.mutex);
            const QByteArray &normal = route == Route::pages       ? bodies.pages
                                       : route == Route::maintenances ? bodies.maintenances
                                       : plan.resolvedVariant      ? bodies.resolvedIncidents
                                                                   : bodies.openIncidents;
            return plan.target == route ? faultReply(plan.fault, normal, bodies, idleTimeout) : jsonReply(normal);
        };
    };
    fake.on("GET", "/user/api/v1/status-pages", serveRoute(Route::pages));
    fake.on("GET", "/user/api/v1/incidents", serveRoute(Route::incidents));
    fake.on("GET", "/user/api/v1/maintenances", serveRoute(Route::maintenances));
    fake.on("GET", "/user/api/status-pages/status", jsonReply(summary));

    ServiceProcess::serve(fake.origin(), [&plan, &fake](const QByteArray &line) -> QByteArray {
        const QList<QByteArray> words = line.split(' ');
        if (words.value(0) == "plan" && words.size() == 4) {
            std::lock_guard lock(plan.mutex);
            plan.resolvedVariant = words[1] == "1";
            plan.fault = Fault(words[2].toInt());
            plan.target = Route(words[3].toInt());
            return "ok";
        }
        if (words.value(0) == "count") {
            const qsizetype count = fake.requestCount();
            fake.clearRequests();
            return QByteArray::number(count);
        }
        return "?";
    });
    return 0;
}

// The least-squares line through the readings, read at the first and the last refresh read.
struct Trend
{
    double from = 0.0;
    double to = 0.0;
};

Trend fittedTrend(const std::vector<double> &at, const std::vector<double> &values)
{
    const double n = double(at.size());
    double meanAt = 0.0;
    double meanValue = 0.0;
    for (size_t i = 0; i < at.size(); ++i) {
        meanAt += at[i] / n;
        meanValue += values[i] / n;
    }
    double covariance = 0.0;
    double variance = 0.0;
    for (size_t i = 0; i < at.size(); ++i) {
        covariance += (at[i] - meanAt) * (values[i] - meanValue);
        variance += (at[i] - meanAt) * (at[i] - meanAt);
    }
    const double slope = variance > 0.0 ? covariance / variance : 0.0;
    return {meanValue + slope * (at.front() - meanAt), meanValue + slope * (at.back() - meanAt)};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && std::strcmp(argv[1], "--serve") == 0)
        return serve(std::chrono::milliseconds(std::atoi(argv[2])));

    QCoreApplication app(argc, argv);
    const int refreshes = argc > 1 ? std::atoi(argv[1]) : 10000;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1u;
    const std::chrono::milliseconds idleTimeout = argc > 3 ? std::chrono::milliseconds(std::atoi(argv[3]))
                                                           : defaultIdleTimeout;
    if (refreshes < 1 || idleTimeout.count() < 1) {
        std::fprintf(stderr, "refresh soak: the number of refreshes and the idle timeout must be at least 1\n");
        return 2;
    }

    ServiceProcess fake;
    if (!fake.start({QString::number(idleTimeout.count())})) {
        std::fprintf(stderr, "refresh soak: the fake service did not start\n");
        return 1;
    }

    InMemoryKeyStore keys(QStringLiteral("soak-key"));
    StatusPageAPI api(fake.origin(), &keys);
    // A refresh served normally waits as long as the app would: a loaded machine can hold an
    // answer back for longer than a shortened timeout, and that refresh would fail for no fault.
    // Only the refresh served too slowly waits the shortened time, for an answer that comes long
    // after it (and so fails however slow the machine), which keeps the soak short.
    const StatusPageAPI::Limits appLimits{StatusPageAPI::Limits().idleTimeout, StatusPageAPI::Limits().requestTimeout,
                                          bodyCap};
    const StatusPageAPI::Limits shortenedLimits{idleTimeout, std::max(2000ms, 10 * idleTimeout), bodyCap};
    RefreshHarness::DiscardingSink sink;
    ReachabilityWatch reachability;
    AppStateManager state(&api, &keys, &sink, &reachability);

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> oneInThree(0, 2);
    std::uniform_int_distribution<int> anyFault(0, int(faultKinds.size()) - 1);
    std::uniform_int_distribution<int> anyRoute(0, 2);

    std::map<Fault, int> failures;
    std::map<Fault, QString> sampleError;
    int successes = 0;
    int problems = 0;
    bool lastGoodResolved = false;
    bool haveLastGood = false;
    // Memory is read every hundred refreshes from refresh 1,000 on, and the growth is that of the
    // straight line that fits the readings best. A single reading moves by a megabyte or more with
    // what the allocator happens to hold at that moment, so two readings, one at each end, would
    // say more about those two moments than about growth.
    constexpr int firstReading = 1000;
    constexpr int readingInterval = 100;
    std::vector<double> readingAt, rssReadings, heapReadings;

    const auto problem = [&problems](int i, const char *what, Fault fault) {
        if (++problems <= 20)
            std::fprintf(stderr, "refresh soak: refresh %d (%s): %s\n", i, faultName(fault), what);
    };

    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= refreshes; ++i) {
        const bool resolvedVariant = i % 2 == 0;
        Fault fault = Fault::none;
        if (i > 1 && oneInThree(random) == 0)
            fault = faultKinds[size_t(anyFault(random))];
        const int target = anyRoute(random);
        if (fake.ask("plan " + QByteArray::number(int(resolvedVariant)) + ' ' + QByteArray::number(int(fault)) + ' '
                     + QByteArray::number(target))
            != "ok") {
            std::fprintf(stderr, "refresh soak: the fake service stopped answering\n");
            return 1;
        }

        api.setLimits(fault == Fault::slow ? shortenedLimits : appLimits);
        RefreshHarness::runRefresh(state);
        if (fake.ask("count").toInt() == 0)
            problem(i, "the refresh sent nothing: a failed one before it is still marked running", fault);
        if (state.isLoading())
            problem(i, "the loading flag stayed up", fault);

        const int expectedIncidents = lastGoodResolved ? LargeAccount::incidentCount - 1 : LargeAccount::incidentCount;
        if (fault == Fault::none) {
            ++successes;
            haveLastGood = true;
            lastGoodResolved = resolvedVariant;
            if (state.refreshError())
                problem(i, qPrintable(QStringLiteral("an unfaulted refresh failed: ") + *state.refreshError()), fault);
            const int served = resolvedVariant ? LargeAccount::incidentCount - 1 : LargeAccount::incidentCount;
            if (state.incidents().size() != served)
                problem(i, "the new incident list was not published", fault);
            const auto expectedStatus = resolvedVariant ? AppStateManager::OverallStatus::degraded
                                                        : AppStateManager::OverallStatus::down;
            if (state.overallStatus() != expectedStatus)
                problem(i, "the overall status does not follow the new lists", fault);
        } else {
            ++failures[fault];
            if (!state.refreshError()) {
                problem(i, "a failed refresh left no error text", fault);
            } else if (!sampleError.count(fault)) {
                sampleError[fault] = *state.refreshError();
            }
            if (haveLastGood
                && (state.incidents().size() != expectedIncidents
                    || state.statusPages().size() != LargeAccount::pageCount
                    || state.maintenances().size() != LargeAccount::maintenanceCount))
                problem(i, "the lists of the last good refresh were not kept", fault);
            const auto expectedStatus = lastGoodResolved ? AppStateManager::OverallStatus::stale
                                                         : AppStateManager::OverallStatus::down;
            if (haveLastGood && state.overallStatus() != expectedStatus)
                problem(i, "the overall status is not stale (nor still down) after a failure", fault);
        }

        // A refresh frees the lists it replaced in a low-priority event after it ends; memory is read
        // once that has run, so lists about to be freed count at neither end.
        if (i % readingInterval == 0 || i == refreshes)
            QCoreApplication::sendPostedEvents();
        if (i >= firstReading && (i % readingInterval == 0 || i == refreshes)) {
            readingAt.push_back(i);
            rssReadings.push_back(RefreshHarness::memoryMiB("VmRSS:"));
            if (const std::optional<double> heap = HeapStatistics::inUseMiB())
                heapReadings.push_back(*heap);
        }
        if (i % 1000 == 0)
            std::fprintf(stderr, "refresh soak: %d refreshes, %.0f s, client RSS %.2f MiB, heap in use %.2f MiB\n", i,
                         double(clock.elapsed()) / 1000.0, RefreshHarness::memoryMiB("VmRSS:"),
                         HeapStatistics::inUseMiB().value_or(0.0));
    }
    const double seconds = double(clock.elapsed()) / 1000.0;
    const double rssAtEnd = RefreshHarness::memoryMiB("VmRSS:");
    if (!fake.stop())
        problem(refreshes, "the fake service did not end well", Fault::none);

    std::printf("soak: %d refreshes in %.1f s, %.1f refreshes/s, seed %u\n", refreshes, seconds,
                double(refreshes) / seconds, seed);
    std::printf("soak: %d succeeded, %d failed by an injected fault\n", successes, refreshes - successes);
    for (const auto &[fault, count] : failures)
        std::printf("soak:   %-30s %5d  e.g. \"%s\"\n", faultName(fault), count,
                    qPrintable(sampleError.count(fault) ? sampleError[fault] : QString()));
    if (readingAt.size() >= 3) {
        const Trend rss = fittedTrend(readingAt, rssReadings);
        std::printf("soak: client RSS %.1f MiB at refresh 1,000, %.1f MiB at refresh %d, growth %.2f MiB (target < 1; "
                    "the line fitted to %zu readings; the fake service runs in another process)\n",
                    rss.from, rss.to, refreshes, rss.to - rss.from, readingAt.size());
        std::printf("soak: client RSS readings from %.1f to %.1f MiB; first %.1f, last %.1f MiB\n",
                    *std::min_element(rssReadings.begin(), rssReadings.end()),
                    *std::max_element(rssReadings.begin(), rssReadings.end()), rssReadings.front(), rssReadings.back());
        if (heapReadings.size() == readingAt.size()) {
            const Trend heap = fittedTrend(readingAt, heapReadings);
            std::printf("soak: client heap in use %.1f MiB at refresh 1,000, %.1f MiB at refresh %d, growth %.2f MiB\n",
                        heap.from, heap.to, refreshes, heap.to - heap.from);
        }
    } else {
        std::printf("soak: client RSS %.1f MiB at the end\n", rssAtEnd);
    }
    std::printf("soak: %d broken expectations\n", problems);
    return problems == 0 ? 0 : 1;
}
