/*
 * Exercises ComponentChoiceLoader through a real StatusPageAPI talking to a FakeService, with a
 * fresh fake, key store and API built for every test function. Each test registers canned replies
 * per path, some delayed with after() or per component, then starts loads and waits in the event
 * loop with QTRY and qWait. It then checks the loader's loading flags, stored lists and failure
 * signals. The timings in each test are chosen so that one answer arrives before or after another,
 * or after an abort or deletion, and each test's assertions depend on that ordering.
 */
#include "ComponentChoiceLoader.h"

#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "StatusPageAPI.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

// The loader of the creation sheets' component choice, against the fake service: the order in
// which the two page requests are stored, what a failure leaves, which monitor answer counts,
// and that nothing lands once the sheet has closed.
namespace {

// Bare paths as registered on the fake; the loader's requests add a status_page_id query to them,
// as the first test's expected targets show.
const QByteArray componentsPath = "/user/api/components";
const QByteArray groupsPath = "/user/api/component-groups";
const QByteArray monitorsPath = "/user/api/monitors";

// Two components in one group, so a full load gives two components and one group.
const char *const componentsJson =
    R"({"data":[{"id":"c1","name":"Web","component_group_id":"g1"},{"id":"c2","name":"API","component_group_id":"g1"}]})";
const char *const groupsJson = R"({"data":[{"id":"g1","name":"Front"}]})";

// Keeps the monitors' order, so a comparison checks both which monitors landed and in what order;
// an empty list gives an empty QStringList.
QStringList idsOf(const QList<ComponentMonitor> &monitors)
{
    QStringList ids;
    for (const ComponentMonitor &m : monitors)
        ids << m.id;
    return ids;
}

// Monitors answer per component: "<component>-m", after the delay given for that component.
FakeService::Handler monitorsPerComponent(QHash<QString, std::chrono::milliseconds> delays,
                                          QSet<QString> failing = {})
{
    // Captures both sets by value so the handler stays valid after this function returns. A
    // component missing from delays answers at once: with {"c1", 200ms}, a request for c2 gets
    // "c2-m" immediately.
    return [delays, failing](const FakeService::Request &request) {
        const QString component = request.queryValue(QStringLiteral("component_ids"));
        // A failing component gets HTTP 503, which the loader reports as "Server returned HTTP
        // status code 503."
        FakeService::Reply reply = failing.contains(component)
            ? FakeService::Reply::json(R"({"error":"no"})", 503)
            : FakeService::Reply::json(QJsonObject{
                {"monitors", QJsonArray{QJsonObject{{"id", component + "-m"},
                                                    {"name", "Probe"},
                                                    {"component_id", component}}}}});
        reply.delay = delays.value(component, 0ms);
        return reply;
    };
}

} // namespace

class ComponentChoiceLoaderTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> fake;
    std::unique_ptr<InMemoryKeyStore> store;
    std::unique_ptr<StatusPageAPI> api;

private slots:
    // The API is given the fake's origin and a raw pointer to the store, so both must exist first;
    // cleanup resets in the reverse order so the API goes before the store it was handed.
    void init()
    {
        fake = std::make_unique<FakeService>();
        store = std::make_unique<InMemoryKeyStore>(QStringLiteral("sk-test"));
        api = std::make_unique<StatusPageAPI>(fake->origin(), store.get());
    }
    void cleanup()
    {
        api.reset();
        store.reset();
        fake.reset();
    }

    void asksForThePagesComponentsAndGroupsAtOnce()
    {
        fake->on("GET", componentsPath, FakeService::Reply::json(componentsJson));
        fake->on("GET", groupsPath, FakeService::Reply::json(groupsJson));
        ComponentChoiceLoader loader(api.get(), QStringLiteral("page 1"));
        loader.loadComponents();
        // Loading is already flagged on return, before any answer, so the requests are sent from
        // within the call.
        QVERIFY(loader.isLoadingComponents());
        QTRY_VERIFY(!loader.isLoadingComponents());
        QStringList targets;
        for (const FakeService::Request &r : fake->requests())
            targets << QString::fromUtf8(r.method + ' ' + r.target);
        // Both requests go out together and may reach the fake in either order, so sorting makes
        // the comparison order-free; the space in the page id arrives as %20.
        targets.sort();
        QCOMPARE(targets, (QStringList{"GET /user/api/component-groups?status_page_id=page%201",
                                       "GET /user/api/components?status_page_id=page%201"}));
        QCOMPARE(loader.components().size(), 2);
        QCOMPARE(loader.componentGroups().size(), 1);

        // Once is all: a second call sends nothing.
        loader.loadComponents();
        // Gives a second request, had one been sent, time to reach the fake.
        QTest::qWait(50);
        QCOMPARE(fake->requestCount(), 2);
    }

    void componentsAreStoredBeforeTheGroupsArrive()
    {
        fake->on("GET", componentsPath, FakeService::Reply::json(componentsJson));
        // Delaying only the groups by 400 ms leaves a window where components are stored but
        // loading is still on, since it ends only when both answers are in.
        fake->on("GET", groupsPath, FakeService::Reply::json(groupsJson).after(400ms));
        ComponentChoiceLoader loader(api.get(), QStringLiteral("p1"));
        loader.loadComponents();
        QTRY_COMPARE(loader.components().size(), 2);
        QVERIFY(loader.isLoadingComponents());
        QVERIFY(loader.componentGroups().isEmpty());
        QTRY_VERIFY(!loader.isLoadingComponents());
        QCOMPARE(loader.componentGroups().size(), 1);
    }

    void aFailedComponentsRequestEmptiesBothListsAndEndsTheGroupsRequest()
    {
        fake->on("GET", componentsPath, FakeService::Reply::json(R"({"error":"x"})", 500).after(100ms));
        // The 5 s delay on groups is longer than the 3 s bound checked below, so passing shows the
        // groups request was ended rather than awaited.
        fake->on("GET", groupsPath, FakeService::Reply::json(groupsJson).after(5s));
        ComponentChoiceLoader loader(api.get(), QStringLiteral("p1"));
        QSignalSpy failed(&loader, &ComponentChoiceLoader::componentsLoadFailed);
        const auto started = std::chrono::steady_clock::now();
        loader.loadComponents();
        QTRY_VERIFY(!loader.isLoadingComponents());
        // The slow groups request was aborted, not waited out.
        QVERIFY(std::chrono::steady_clock::now() - started < 3s);
        QVERIFY(loader.components().isEmpty());
        QVERIFY(loader.componentGroups().isEmpty());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), "Server returned HTTP status code 500.");
    }

    void groupsThatArrivedAreDroppedWhenTheComponentsFail()
    {
        // Here the groups succeed at once and the components fail 300 ms later, so the groups are
        // already stored when the failure must drop them.
        fake->on("GET", componentsPath, FakeService::Reply::json(R"({"error":"x"})", 500).after(300ms));
        fake->on("GET", groupsPath, FakeService::Reply::json(groupsJson));
        ComponentChoiceLoader loader(api.get(), QStringLiteral("p1"));
        loader.loadComponents();
        QTRY_VERIFY(!loader.isLoadingComponents());
        QVERIFY(loader.componentGroups().isEmpty());
    }

    void aFailedGroupsRequestKeepsTheComponentsAndSaysNothing()
    {
        fake->on("GET", componentsPath, FakeService::Reply::json(componentsJson));
        // A 404 on groups alone is silent: no componentsLoadFailed, and the components stay.
        fake->on("GET", groupsPath, FakeService::Reply::json(R"({"error":"x"})", 404));
        ComponentChoiceLoader loader(api.get(), QStringLiteral("p1"));
        QSignalSpy failed(&loader, &ComponentChoiceLoader::componentsLoadFailed);
        loader.loadComponents();
        QTRY_VERIFY(!loader.isLoadingComponents());
        QCOMPARE(loader.components().size(), 2);
        QVERIFY(loader.componentGroups().isEmpty());
        QCOMPARE(failed.size(), 0);
    }

    void onlyTheNewestMonitorLoadCounts_data()
    {
        QTest::addColumn<int>("firstDelayMs");
        QTest::addColumn<int>("secondDelayMs");
        // Row one: the older c1 load answers 400 ms after the newer one. Row two: c1 answers first
        // while c2 is still pending, so loading must stay on.
        QTest::newRow("an earlier load answering last is dropped") << 400 << 0;
        QTest::newRow("an earlier load answering first is dropped and loading goes on") << 0 << 400;
    }
    void onlyTheNewestMonitorLoadCounts()
    {
        QFETCH(int, firstDelayMs);
        QFETCH(int, secondDelayMs);
        fake->on("GET", monitorsPath,
                 monitorsPerComponent({{"c1", std::chrono::milliseconds(firstDelayMs)},
                                       {"c2", std::chrono::milliseconds(secondDelayMs)}}));
        ComponentChoiceLoader loader(api.get(), QStringLiteral("p1"));
        loader.loadMonitors(QStringLiteral("c1"));
        loader.loadMonitors(QStringLiteral("c2"));
        // The newest component id is set synchronously by the call, before any answer.
        QCOMPARE(loader.monitorsComponentId(), "c2");
        // Both answered by now; the loading flag followed the newest load throughout.
        QTRY_COMPARE(fake->requestCount(), 2);
        // Polls every 5 ms: while the newest load runs, the list must stay empty, so c1's answer
        // never appears even briefly.
        while (loader.isLoadingMonitors()) {
            QVERIFY(loader.componentMonitors().isEmpty());
            QTest::qWait(5);
        }
        QCOMPARE(idsOf(loader.componentMonitors()), QStringList{"c2-m"});
        // Waits past the longer delay plus 100 ms, so a late c1 answer would have landed by the
        // second check.
        QTest::qWait(std::max(firstDelayMs, secondDelayMs) + 100);
        QCOMPARE(idsOf(loader.componentMonitors()), QStringList{"c2-m"});
        QVERIFY(!loader.isLoadingMonitors());
    }

    void clearingDropsARunningMonitorLoad()
    {
        fake->on("GET", monitorsPath, monitorsPerComponent({{"c1", 200ms}}));
        ComponentChoiceLoader loader(api.get(), QStringLiteral("p1"));
        loader.loadMonitors(QStringLiteral("c1"));
        QVERIFY(loader.isLoadingMonitors());
        // Clearing ends loading at once and also resets the component id to empty, checked after
        // the 200 ms answer has had time to arrive.
        loader.clearMonitors();
        QVERIFY(!loader.isLoadingMonitors());
        QTest::qWait(400);
        QVERIFY(loader.componentMonitors().isEmpty());
        QVERIFY(loader.monitorsComponentId().isEmpty());
    }

    void onlyTheNewestMonitorLoadReportsItsFailure()
    {
        // Both components fail, c1 after 300 ms and c2 at once. The 400 ms wait below covers c1's
        // delay, yet only c2's failure is counted.
        fake->on("GET", monitorsPath, monitorsPerComponent({{"c1", 300ms}}, {"c1", "c2"}));
        ComponentChoiceLoader loader(api.get(), QStringLiteral("p1"));
        QSignalSpy failed(&loader, &ComponentChoiceLoader::monitorsLoadFailed);
        loader.loadMonitors(QStringLiteral("c1"));
        loader.loadMonitors(QStringLiteral("c2"));
        QTRY_VERIFY(!loader.isLoadingMonitors());
        QTest::qWait(400);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), "Server returned HTTP status code 503.");
        QVERIFY(loader.componentMonitors().isEmpty());
        QCOMPARE(loader.monitorsComponentId(), "c2");
    }

    void nothingLandsAfterAbort()
    {
        fake->on("GET", componentsPath, FakeService::Reply::json(componentsJson).after(200ms));
        fake->on("GET", groupsPath, FakeService::Reply::json(groupsJson).after(200ms));
        fake->on("GET", monitorsPath, monitorsPerComponent({{"c1", 200ms}}));
        ComponentChoiceLoader loader(api.get(), QStringLiteral("p1"));
        loader.loadComponents();
        loader.loadMonitors(QStringLiteral("c1"));
        // Waits until all three requests reached the fake, so abort meets requests in flight; the
        // spies are made afterwards to count only emissions after the abort.
        QTRY_COMPARE(fake->requestCount(), 3);
        QSignalSpy components(&loader, &ComponentChoiceLoader::componentsChanged);
        QSignalSpy monitors(&loader, &ComponentChoiceLoader::monitorsChanged);
        loader.abort();
        QTest::qWait(400);
        QCOMPARE(components.size(), 0);
        QCOMPARE(monitors.size(), 0);
        QVERIFY(loader.components().isEmpty());
        QVERIFY(loader.componentMonitors().isEmpty());
        // Started afterwards, nothing is even asked.
        loader.loadMonitors(QStringLiteral("c2"));
        QTest::qWait(50);
        QCOMPARE(fake->requestCount(), 3);
    }

    void aLoaderDeletedMidLoadIsNotTouched()
    {
        fake->on("GET", componentsPath, FakeService::Reply::json(componentsJson).after(100ms));
        fake->on("GET", groupsPath, FakeService::Reply::json(groupsJson).after(100ms));
        fake->on("GET", monitorsPath, monitorsPerComponent({{"c1", 100ms}}));
        QObject receiver;
        int emitted = 0;
        auto *loader = new ComponentChoiceLoader(api.get(), QStringLiteral("p1"));
        connect(loader, &ComponentChoiceLoader::componentsChanged, &receiver, [&] { ++emitted; });
        connect(loader, &ComponentChoiceLoader::monitorsChanged, &receiver, [&] { ++emitted; });
        loader->loadComponents();
        loader->loadMonitors(QStringLiteral("c1"));
        QTRY_COMPARE(fake->requestCount(), 3);
        // Resets the count so only emissions after deletion are measured.
        emitted = 0;
        delete loader;
        // Outlasts the 100 ms delays, so the replies arrive after the loader is gone; the test
        // passes only if handling them neither crashes nor emits.
        QTest::qWait(300);
        QCOMPARE(emitted, 0);
    }
};

// The loader needs only an event loop and networking, not widgets, so no GUI application is
// created.
QTEST_GUILESS_MAIN(ComponentChoiceLoaderTest)
#include "ComponentChoiceLoaderTest.moc"
