/*
 * Tests for StatusPageComponentsViewModel, run against a StatusPageAPI that talks to a FakeService
 * on the loopback and gets its key from an InMemoryKeyStore. Each test builds a Fixture, routes,
 * delays or replaces answers on the fake, calls loadComponents, and waits for isLoading to turn
 * false. It then checks the components, the groups, the content state, the error alert and the
 * requests the fake recorded. A Rendezvous or an atomic release flag, polled inside the fake's
 * route handlers, proves that both GET requests are in flight at the same time and that components
 * appear before their groups. replaceComponent and removeComponent are checked to change only the
 * local list and send no request.
 */
#include "ComponentFixtures.h"
#include "ErrorDescription.h"
#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "RequestsInFlight.h"
#include "StatusPageAPI.h"
#include "StatusPageComponentsViewModel.h"
#include "TaskRunner.h"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using Content = StatusPageComponentsViewModel::Content;

namespace {

// Routes match by path alone: the client appends "?status_page_id=page-1", as the recorded targets
// show, and the route still applies.
const QByteArray componentsPath = "/user/api/components";
const QByteArray groupsPath = "/user/api/component-groups";

// Members are built in declaration order, so the api gets the fake's origin and the store, and the
// model gets the api. Reordering the members would hand each one an unbuilt neighbour.
struct Fixture
{
    FakeService fake;
    InMemoryKeyStore store{QStringLiteral("sk-test-1")};
    StatusPageAPI api{fake.origin(), &store};
    StatusPageComponentsViewModel model{QStringLiteral("page-1"), &api};

    // The default account answers with four components, whose ids are "1", "c2", "c3" and "c4",
    // and two groups. Tests that override only one route rely on this.
    Fixture() { fake.setAccount(componentsAccount); }

    // Gives the ids in the model's order, so a test can compare the order and any duplicates in a
    // single check.
    QStringList componentIds() const
    {
        QStringList ids;
        for (const Component& c : model.components())
            ids << c.id;
        return ids;
    }

    // Loads and waits for the load to end.
    bool load()
    {
        model.loadComponents();
        // qWaitFor processes events while it polls and returns false after 10 s. QVERIFY(f.load())
        // then fails instead of hanging.
        return QTest::qWaitFor([this] { return !model.isLoading(); }, 10000);
    }
};

// Two requests meet here: each waits (a while at most) until the other has arrived.
struct Rendezvous
{
    std::mutex mutex;
    std::condition_variable arrived;
    QSet<QByteArray> present;
    // Only an arrival that times out clears met. present is a set, so one name arriving twice
    // still counts once.
    bool met = true;

    void arrive(const char* name)
    {
        std::unique_lock lock(mutex);
        present.insert(name);
        // Wakes the request that is already waiting before this one starts waiting. The second
        // arrival then finds two names and returns at once.
        arrived.notify_all();
        // The predicate form returns false when fewer than two distinct names have arrived after 3
        // s. That happens if the other request was only sent after this answer.
        if (!arrived.wait_for(lock, 3s, [this] { return present.size() == 2; }))
            met = false;
    }
    bool everyoneMet()
    {
        std::lock_guard lock(mutex);
        // Needs both names present and neither wait timed out. A lone request leaves the size at
        // 1.
        return met && present.size() == 2;
    }
};

} // namespace

// The Components tab's list model against the loopback service.
class StatusPageComponentsViewModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsEmptyAndAsksNothing()
    {
        Fixture f;
        QCOMPARE(f.model.pageId(), QStringLiteral("page-1"));
        QVERIFY(f.model.components().isEmpty());
        QVERIFY(f.model.componentGroups().isEmpty());
        QVERIFY(!f.model.isLoading());
        QVERIFY(!f.model.showErrorAlert());
        QVERIFY(!f.model.errorMessage());
        QCOMPARE(f.model.content(), Content::empty);
        // Gives any request queued at construction time a chance to reach the fake before the
        // count is checked.
        QTest::qWait(50);
        QCOMPARE(f.fake.requestCount(), 0);
    }

    void aLoadAsksForThePagesGroupsAndComponentsAtOnce()
    {
        Fixture f;
        // Each answer waits for the other request to arrive: only requests in flight together
        // both see the other.
        auto meeting = std::make_shared<Rendezvous>();
        // Each handler holds the shared Rendezvous, so it stays alive for as long as the fake
        // keeps the routes.
        const auto answerAfterMeeting = [meeting](const char* name, QByteArray body) {
            return [meeting, name, body](const FakeService::Request&) {
                meeting->arrive(name);
                return FakeService::Reply::json(body.constData());
            };
        };
        f.fake.on("GET", groupsPath,
                  answerAfterMeeting("groups", R"({"data": [{"id": "g1", "name": "Core"}, {"id": "g2", "name": "Edge"}]})"));
        // The numeric id 1, the padded " g2 " and the unknown group "gone" are parsed as id "1"
        // and group "g2", and c4 is still kept, as the checks below show.
        f.fake.on("GET", componentsPath,
                  answerAfterMeeting("components", R"({"data": [
                      {"id": 1, "name": "API", "component_group_id": "g1"}, {"id": "c2", "name": "Docs"},
                      {"id": "c3", "name": "CDN", "component_group_id": " g2 "},
                      {"id": "c4", "name": "Legacy", "component_group_id": "gone"}]})"));
        f.model.loadComponents();
        // loadComponents sets loading synchronously, before any answer arrives.
        QVERIFY(f.model.isLoading());
        QCOMPARE(f.model.content(), Content::loading);
        QVERIFY(QTest::qWaitFor([&] { return !f.model.isLoading(); }, 10000));
        QVERIFY2(meeting->everyoneMet(), "the second request waited for the first answer");

        const auto requests = f.fake.requests();
        QCOMPARE(requests.size(), 2);
        QStringList targets;
        for (const auto& request : requests) {
            QCOMPARE(request.method, QByteArray("GET"));
            QVERIFY(request.body.isEmpty());
            targets << QString::fromUtf8(request.target);
        }
        // Sorted because the two requests may reach the fake in either order.
        targets.sort();
        QCOMPARE(targets, (QStringList{"/user/api/component-groups?status_page_id=page-1",
                                       "/user/api/components?status_page_id=page-1"}));

        QCOMPARE(f.componentIds(), (QStringList{"1", "c2", "c3", "c4"}));
        QCOMPARE(f.model.componentGroups(), (QList<ComponentGroup>{group("g1", "Core"), group("g2", "Edge")}));
        QCOMPARE(f.model.components().at(2).groupId, QStringLiteral("g2"));
        QCOMPARE(f.model.content(), Content::list);
        QVERIFY(!f.model.showErrorAlert());
    }

    void componentsShowBeforeTheGroupsArrive()
    {
        Fixture f;
        // The groups are answered only once the test lets them.
        auto release = std::make_shared<std::atomic<bool>>(false);
        // Polls every 10 ms until the test sets the flag, giving up after about 5 s. The groups
        // answer is held back while the components answer lands.
        f.fake.on("GET", groupsPath, [release](const FakeService::Request&) {
            for (int waited = 0; !*release && waited < 5000; waited += 10)
                std::this_thread::sleep_for(10ms);
            return FakeService::Reply::json(R"({"data": [{"id": "g1", "name": "Core"}]})");
        });
        QSignalSpy groupsChanged(&f.model, &StatusPageComponentsViewModel::componentGroupsChanged);
        f.model.loadComponents();
        QTRY_COMPARE(f.model.components().size(), 4);
        QVERIFY(f.model.isLoading());
        QVERIFY(f.model.componentGroups().isEmpty());
        // Once components are in, the content is a list even though the groups load is still
        // running.
        QCOMPARE(f.model.content(), Content::list);
        *release = true;
        QTRY_VERIFY(!f.model.isLoading());
        QCOMPARE(f.model.componentGroups().size(), 1);
        // Exactly one emission, when the held-back groups finally land.
        QCOMPARE(groupsChanged.size(), 1);
    }

    void aFailedGroupsRequestIsNotReported_data()
    {
        QTest::addColumn<FakeService::Reply>("reply");
        QTest::newRow("status 500") << FakeService::Reply::json(R"({"error": "boom"})", 500);
        QTest::newRow("unreadable answer") << FakeService::Reply::json(R"({"data": [{"id": 7}]})");
        QTest::newRow("connection dropped") << FakeService::Reply::dropped();
    }
    void aFailedGroupsRequestIsNotReported()
    {
        QFETCH(FakeService::Reply, reply);
        Fixture f;
        // The first load fills two groups, so the empty list after the failing reload shows that
        // the groups were cleared.
        QVERIFY(f.load());
        QCOMPARE(f.model.componentGroups().size(), 2);

        // Only the groups route fails. Components still come from the default account.
        f.fake.on("GET", groupsPath, reply);
        QVERIFY(f.load());
        QVERIFY(f.model.componentGroups().isEmpty());
        QCOMPARE(f.componentIds(), (QStringList{"1", "c2", "c3", "c4"}));
        QVERIFY(!f.model.showErrorAlert());
        QVERIFY(!f.model.errorMessage());
        QCOMPARE(f.model.content(), Content::list);
    }

    void aFailedLoadEmptiesBothListsAndSaysWhy_data()
    {
        QTest::addColumn<FakeService::Reply>("reply");
        // An empty message makes the test fetch the expected text from the client itself.
        QTest::addColumn<QString>("message"); // empty: the error's own description

        QTest::newRow("400 blames the page id")
            << FakeService::Reply::json("{}", 400) << "Bad request. The status page ID may be invalid.";
        QTest::newRow("401 blames the plan")
            << FakeService::Reply::json("{}", 401)
            << "Components are not available for this status page. Your plan may not include this feature.";
        QTest::newRow("403 blames the key's scopes")
            << FakeService::Reply::json("{}", 403) << "Access forbidden. Check your API key scopes.";
        QTest::newRow("500 gives the client's status text")
            << FakeService::Reply::json("{}", 500) << "Server returned HTTP status code 500.";
        QTest::newRow("unreadable answer gives the decoder's text")
            << FakeService::Reply::json(R"({"data": [{"id": "c1"}]})") << "";
        QTest::newRow("network failure gives the network's text") << FakeService::Reply::dropped() << "";
    }
    void aFailedLoadEmptiesBothListsAndSaysWhy()
    {
        QFETCH(FakeService::Reply, reply);
        QFETCH(QString, message);

        Fixture f;
        QVERIFY(f.load());
        QCOMPARE(f.model.components().size(), 4);

        f.fake.on("GET", componentsPath, reply);
        // Groups that would arrive long after the load gives up waiting: only the failed load
        // cancelling their request lets it end in time.
        f.fake.on("GET", groupsPath, FakeService::Reply::json(R"({"data": []})").after(10min));
        if (message.isEmpty()) {
            // The client's own description of the same failure.
            message = errorDescription(runTaskForError(f.api.fetchComponents(QStringLiteral("page-1"))));
            QVERIFY(!message.isEmpty());
        }
        QSignalSpy alert(&f.model, &StatusPageComponentsViewModel::showErrorAlertChanged);
        QVERIFY(f.load());
        // Zero in flight confirms that the delayed groups request was cancelled and not left
        // waiting.
        QCOMPARE(requestsInFlight(f.api), 0);
        QVERIFY(f.model.components().isEmpty());
        QVERIFY(f.model.componentGroups().isEmpty());
        QCOMPARE(f.model.errorMessage(), message);
        QVERIFY(f.model.showErrorAlert());
        // The alert flag changes once, from false to true.
        QCOMPARE(alert.size(), 1);
        QCOMPARE(f.model.content(), Content::error);
    }

    void aFailureStaysAFailureOnceTheAlertIsClosed()
    {
        Fixture f;
        f.fake.on("GET", componentsPath, FakeService::Reply::json("{}", 401));
        QVERIFY(f.load());
        QCOMPARE(f.model.content(), Content::error);

        f.model.dismissErrorAlert();
        QVERIFY(!f.model.showErrorAlert());
        // Not "No Components": the page's components are unknown, not absent.
        QCOMPARE(f.model.content(), Content::error);
        QVERIFY(f.model.errorMessage());

        // "Retry" clears the failure at once and shows the spinner until the answer.
        f.fake.clearRoutes();
        f.model.loadComponents();
        // Checked right after the call, before any event runs: the retry clears the error
        // synchronously.
        QVERIFY(!f.model.errorMessage());
        QVERIFY(!f.model.showErrorAlert());
        QCOMPARE(f.model.content(), Content::loading);
        QTRY_COMPARE(f.model.content(), Content::list);
    }

    void aReloadKeepsTheRowsWhileItRuns()
    {
        Fixture f;
        QVERIFY(f.load());
        // Every answer now waits 200 ms, so the reload is still running when it is checked.
        f.fake.setDefaultDelay(200ms);
        f.model.loadComponents();
        QVERIFY(f.model.isLoading());
        // A reload keeps the previous four rows and the list state, and shows no spinner.
        QCOMPARE(f.model.content(), Content::list);
        QCOMPARE(f.model.components().size(), 4);
        QTRY_VERIFY(!f.model.isLoading());
    }

    void anEmptyPageIsEmpty()
    {
        Fixture f;
        // Both lists come back empty, which gives Content::empty and not an error or a list.
        f.fake.setAccount(R"({"components": [], "component_groups": []})");
        QVERIFY(f.load());
        QCOMPARE(f.model.content(), Content::empty);
        QVERIFY(!f.model.showErrorAlert());
    }

    void aLoadEndingAfterTheModelIsGoneTouchesNothing()
    {
        FakeService fake;
        fake.setAccount(componentsAccount);
        // The answers arrive 150 ms after the model is deleted. The 300 ms wait below covers them,
        // and the test passes if nothing touches the freed model.
        fake.setDefaultDelay(150ms);
        InMemoryKeyStore store{QStringLiteral("sk-test-1")};
        StatusPageAPI api{fake.origin(), &store};
        auto* model = new StatusPageComponentsViewModel(QStringLiteral("page-1"), &api);
        model->loadComponents();
        delete model;
        // Both requests were still sent even though their model is gone.
        QTRY_COMPARE(fake.requestCount(), 2);
        QTest::qWait(300); // both answers land on nothing
    }

    void withoutAClientNothingIsAsked()
    {
        // With no client, loadComponents sets no loading flag and the state stays empty.
        StatusPageComponentsViewModel model(QStringLiteral("page-1"), nullptr);
        model.loadComponents();
        QVERIFY(!model.isLoading());
        QCOMPARE(model.content(), Content::empty);
    }

    void anUpdateReplacesTheFirstComponentWithItsId()
    {
        Fixture f;
        f.fake.setAccount(R"({"components": [
            {"id": "a", "name": "A", "status_page_id": "page-1"},
            {"id": "b", "name": "B", "status_page_id": "page-1"},
            {"id": "a", "name": "A twin", "status_page_id": "page-1"}]})");
        QVERIFY(f.load());
        QSignalSpy changed(&f.model, &StatusPageComponentsViewModel::componentsChanged);

        Component updated = component("a", "g9", "down");
        updated.name = QStringLiteral("A renamed");
        // Ids "a" appear at index 0 and index 2. Only the first match is replaced and
        // componentsChanged fires once.
        f.model.replaceComponent(updated);
        QCOMPARE(f.model.components().at(0), updated);
        QCOMPARE(f.model.components().at(2).name, QStringLiteral("A twin"));
        QCOMPARE(changed.size(), 1);

        // An id with no match changes nothing.
        f.model.replaceComponent(component("zzz"));
        QCOMPARE(f.componentIds(), (QStringList{"a", "b", "a"}));
    }

    void aDeletionRemovesEveryComponentWithItsId()
    {
        Fixture f;
        f.fake.setAccount(R"({"components": [
            {"id": "a", "name": "A", "status_page_id": "page-1"},
            {"id": "b", "name": "B", "status_page_id": "page-1"},
            {"id": "a", "name": "A twin", "status_page_id": "page-1"}]})");
        QVERIFY(f.load());
        QSignalSpy changed(&f.model, &StatusPageComponentsViewModel::componentsChanged);

        f.model.removeComponent(component("zzz"));
        QCOMPARE(f.componentIds(), (QStringList{"a", "b", "a"}));
        // Both "a" entries go, leaving only "b".
        f.model.removeComponent(component("a"));
        QCOMPARE(f.componentIds(), QStringList{"b"});
        QCOMPARE(changed.size(), 2); // published also when nothing went
        QCOMPARE(f.fake.requestCount(), 2); // the two of the load: patches ask nothing
    }
};

// Runs the tests under a QCoreApplication with no widgets.
QTEST_GUILESS_MAIN(StatusPageComponentsViewModelTest)
#include "StatusPageComponentsViewModelTest.moc"
