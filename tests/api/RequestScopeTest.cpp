/*
 * Checks how a RequestScope bounds the client's requests. A StatusPageAPI::ScopeGuard ties a scope
 * to the client for as long as the guard lives, and requests begun meanwhile belong to that scope.
 * Aborting or destroying the scope ends those requests with a cancellation error, while requests
 * begun outside it still get their answer. The cases cover aborting mid-flight, a scope aborted
 * before the request, a scope deleted while the key is still being read, and nested guards.
 */
#include "APITestSupport.h"

#include "ErrorDescription.h"
#include "RequestScope.h"

#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

// Requests tied to a scope end when it is aborted; requests outside it run on.
class RequestScopeTest : public QObject
{
    Q_OBJECT

private slots:
    void abortingEndsTheScopesRequestsOnly()
    {
        ClientFixture f;
        // The two-second delay keeps the scoped request in flight, so only the abort can end it in
        // time.
        f.fake.on("GET", "/user/api/components", FakeService::Reply::json(R"({"data":[]})").after(2s));
        f.fake.on("GET", "/user/api/component-groups", FakeService::Reply::json(R"({"data":[]})").after(300ms));
        RequestScope scope;
        auto scoped = [&] {
            const StatusPageAPI::ScopeGuard guard(&f.api, &scope);
            return f.api.fetchComponents(QStringLiteral("p1"));
        }();
        auto unscoped = f.api.fetchComponentGroups(QStringLiteral("p1"));
        // Waiting until both requests reach the fake makes the abort hit a request that has
        // already been sent.
        QTRY_COMPARE(f.fake.requestCount(), 2);

        const auto started = std::chrono::steady_clock::now();
        scope.abort();
        const std::exception_ptr error = runTaskForError(std::move(scoped));
        // Finishing well inside the 2s delay shows the abort ends the request at once rather than
        // waiting for the answer.
        QVERIFY(std::chrono::steady_clock::now() - started < 1s);
        QVERIFY(error);
        QCOMPARE(errorDescription(error), "A network error occurred: The request was cancelled.");
        QCOMPARE(outcomeOf(std::move(unscoped)), "ok");
    }

    void aRequestStartedInAnAbortedScopeIsNotSent()
    {
        ClientFixture f;
        RequestScope scope;
        scope.abort();
        auto task = [&] {
            const StatusPageAPI::ScopeGuard guard(&f.api, &scope);
            return f.api.fetchComponentMonitors({QStringLiteral("c1")});
        }();
        QCOMPARE(outcomeOf(std::move(task)), "network Other");
        QCOMPARE(f.fake.requestCount(), 0);
    }

    void aScopeAbortedWhileTheKeyIsReadSendsNothing()
    {
        ClientFixture f;
        // The held store leaves the key read pending, and the heap scope can be deleted during
        // that read; deleting it acts like an abort, so no request goes out.
        f.store.hold();
        auto *scope = new RequestScope;
        auto task = [&] {
            const StatusPageAPI::ScopeGuard guard(&f.api, scope);
            return f.api.fetchComponents(QStringLiteral("p1"));
        }();
        delete scope;
        f.store.release();
        QCOMPARE(outcomeOf(std::move(task)), "network Other");
        QCOMPARE(f.fake.requestCount(), 0);
    }

    void theGuardCoversOnlyWhatStartsWhileItLives()
    {
        ClientFixture f;
        f.fake.on("GET", "/user/api/components", FakeService::Reply::json(R"({"data":[]})").after(200ms));
        RequestScope outer;
        RequestScope inner;
        QCoro::Task<QList<Component>> inInner = [&] {
            const StatusPageAPI::ScopeGuard outerGuard(&f.api, &outer);
            const StatusPageAPI::ScopeGuard innerGuard(&f.api, &inner);
            return f.api.fetchComponents(QStringLiteral("p1"));
        }();
        auto afterwards = f.api.fetchComponents(QStringLiteral("p2"));
        QTRY_COMPARE(f.fake.requestCount(), 2);
        // With both guards alive, the request joined only inner, the innermost scope, and
        // afterwards started with no guard at all; aborting outer therefore ends neither.
        outer.abort();
        QCOMPARE(outcomeOf(std::move(inInner)), "ok");
        QCOMPARE(outcomeOf(std::move(afterwards)), "ok");
    }
};

QTEST_GUILESS_MAIN(RequestScopeTest)
#include "RequestScopeTest.moc"
