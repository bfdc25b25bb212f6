// What the client does with hostile input and a failing network: the key goes nowhere but the
// service's origin and never into an unsafe header, ids and query values cannot retarget a
// request, and time-outs, refusals and oversized answers end as errors of their own kinds.
#include "APITestSupport.h"
#include "ErrorDescription.h"
#include "RawServer.h"

#include <QTest>

using Reply = FakeService::Reply;
using namespace std::chrono_literals;

namespace {

// Shortens both the idle and the whole-request timeout to 200 ms, so a test that waits on a
// stalled or refused exchange ends within a fraction of a second. Every other Limits field keeps
// its default.
StatusPageAPI::Limits shortLimits()
{
    StatusPageAPI::Limits limits;
    limits.idleTimeout = 200ms;
    limits.requestTimeout = 200ms;
    return limits;
}

} // namespace

// Each slot builds its own client, fake service or raw server, so no test depends on another's
// state. The checks compare outcomeOf's short strings, such as "network TimedOut", which name the
// kind of error that ended the task.
class StatusPageAPISafetyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Redirects --------------------------------------------------------------------------

    void crossOriginRedirectNeverCarriesTheKeyAway()
    {
        ClientFixture c;
        FakeService foreign(QStringLiteral("127.0.0.2"));
        QVERIFY(foreign.isListening());
        foreign.setAccount("{}");
        QUrl elsewhere = foreign.origin();
        elsewhere.setPath(QStringLiteral("/user/api/v1/status-pages"));
        c.fake.on("GET", "/user/api/v1/status-pages", Reply::redirect(elsewhere, 302));

        // The same refusal is needed whether the key comes from the store (fetchStatusPages) or is
        // passed in directly (validateAPIKey).
        const std::exception_ptr fetched = runTaskForError(c.api.fetchStatusPages());
        QCOMPARE(outcomeOf(fetched), QStringLiteral("network InsecureRedirect"));
        const std::exception_ptr validated = runTaskForError(c.api.validateAPIKey("typed"));
        QCOMPARE(outcomeOf(validated), QStringLiteral("network InsecureRedirect"));
        // The foreign service received nothing, so the key never went there. A reply that was
        // merely rejected after arriving would not pass this check.
        QCOMPARE(foreign.requestCount(), 0);
        QVERIFY(!errorDescription(fetched).contains(ClientFixture::key));
    }

    void sameOriginRedirectIsFollowedWithTheKey()
    {
        ClientFixture c;
        QUrl moved = c.fake.origin();
        moved.setPath(QStringLiteral("/user/api/v1/pages-moved"));
        // A 307 within the same origin must be followed.
        c.fake.on("GET", "/user/api/v1/status-pages", Reply::redirect(moved, 307));
        c.fake.on("GET", "/user/api/v1/pages-moved", Reply::json("[]"));

        QVERIFY(runTask(c.api.fetchStatusPages()).isEmpty());
        // The last recorded request is the one to /pages-moved, so this shows the key header was
        // sent again after the hop.
        QCOMPARE(c.fake.requests().last().header("X-API-Key"), ClientFixture::key.toUtf8());
    }

    void aRedirectLoopIsToldApartFromARefusedRedirect()
    {
        ClientFixture c;
        QUrl self = c.fake.origin();
        self.setPath(QStringLiteral("/user/api/v1/status-pages"));
        // The path redirects to itself, so following it would never end. The client must stop and
        // report TooManyRedirects, a different kind from the InsecureRedirect above.
        c.fake.on("GET", "/user/api/v1/status-pages", Reply::redirect(self, 302));

        const std::exception_ptr fetched = runTaskForError(c.api.fetchStatusPages());
        QCOMPARE(outcomeOf(fetched), QStringLiteral("network TooManyRedirects"));
        // The description is compared word for word, so any change to the message text breaks this
        // test.
        QCOMPARE(errorDescription(fetched), QStringLiteral("The server redirected the request too many times."));
    }

    void plainHttpAwayFromThisMachineIsRefused()
    {
        InMemoryKeyStore store(ClientFixture::key);
        // Plain http to a host other than this machine.
        StatusPageAPI api(QUrl(QStringLiteral("http://status.example.invalid")), &store);
        QCOMPARE(outcomeOf(api.fetchStatusPages()), QStringLiteral("invalid url"));
        QCOMPARE(outcomeOf(api.requestData("status-pages", false)), QStringLiteral("invalid url"));
        QCOMPARE(outcomeOf(api.validateAPIKey("typed")), QStringLiteral("invalid url"));
        // The store was never read, so the URL is refused before the key is loaded.
        QCOMPARE(store.loadCount(), 0);
    }

    // --- Keys that cannot go into a header ------------------------------------------------

    void keysWithControlCharactersSendNothing_data()
    {
        QTest::addColumn<QString>("key");
        // Each row holds a character that cannot appear in a header value: CR LF, a lone LF, NUL,
        // DEL (0x7f), and U+0085 from the C1 range.
        QTest::newRow("header injection") << QStringLiteral("sk-1\r\nX-Evil: 1");
        QTest::newRow("line feed") << QStringLiteral("sk-1\nmore");
        // The explicit length of 6 keeps the embedded NUL and the 'x' after it. Without it, the
        // string would end at "sk-1".
        QTest::newRow("NUL") << QString::fromUtf16(u"sk-1\u0000x", 6);
        QTest::newRow("DEL") << QStringLiteral("sk-1\x7f");
        QTest::newRow("C1 control") << QString::fromUtf16(u"sk-1\u0085");
    }

    void keysWithControlCharactersSendNothing()
    {
        QFETCH(QString, key);
        ClientFixture c;
        c.fake.setAccount("{}");
        // The bad key goes into the store so that fetchStatusPages reads it. validateAPIKey is
        // given the same key directly.
        c.store.setStoredKey(key);

        const std::exception_ptr stored = runTaskForError(c.api.fetchStatusPages());
        QCOMPARE(outcomeOf(stored), QStringLiteral("unsafe key"));
        QCOMPARE(outcomeOf(c.api.validateAPIKey(key)), QStringLiteral("unsafe key"));
        // Neither path sends any request.
        QCOMPARE(c.fake.requestCount(), 0);
        // Not even the "sk-1" prefix of the key may appear in the error text.
        QVERIFY(!errorDescription(stored).contains(QStringLiteral("sk-1")));
    }

    // --- Ids and query values ---------------------------------------------------------------

    void idsStayOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("rawPath");
        // Each row pairs an id with the exact encoded path expected. "/", "?" and "#" are encoded,
        // so the id stays one segment with no query or fragment. In "../../admin" the slashes are
        // encoded, so no dot segment is resolved. An id's own "%25" is encoded again as "%2525".
        // "é" goes out as the UTF-8 bytes C3 A9.
        QTest::newRow("slash") << "a/b" << QByteArray("/user/api/v1/incidents/a%2Fb");
        QTest::newRow("question mark") << "a?x=1" << QByteArray("/user/api/v1/incidents/a%3Fx=1");
        QTest::newRow("hash") << "a#b" << QByteArray("/user/api/v1/incidents/a%23b");
        QTest::newRow("dot segments inside") << "../../admin" << QByteArray("/user/api/v1/incidents/..%2F..%2Fadmin");
        QTest::newRow("percent") << "100%25" << QByteArray("/user/api/v1/incidents/100%2525");
        QTest::newRow("space and unicode") << "a b é" << QByteArray("/user/api/v1/incidents/a%20b%20%C3%A9");
    }

    void idsStayOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, rawPath);
        ClientFixture c;
        c.fake.setAccount("{}");
        // Only the request the fake recorded matters here, so the task's result is discarded.
        runTaskForError(c.api.fetchIncident(id));
        const FakeService::Request sent = c.fake.requests().last();
        QCOMPARE(sent.rawPath, rawPath);
        QVERIFY(!sent.hasQuery);
        // The fake's decoded path must give back the id exactly as it was passed in.
        QCOMPARE(sent.path, QStringLiteral("/user/api/v1/incidents/") + id);
    }

    void idsThatNameNoRecordSendNothing_data()
    {
        QTest::addColumn<QString>("id");
        // An empty id would address the collection itself, and "." or ".." are dot segments that
        // URL resolution collapses. None of them names a single record.
        QTest::newRow("empty") << QString("");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("dot dot") << QStringLiteral("..");
    }

    void idsThatNameNoRecordSendNothing()
    {
        QFETCH(QString, id);
        ClientFixture c;
        QCOMPARE(outcomeOf(c.api.deleteIncident(id)), QStringLiteral("invalid url"));
        QCOMPARE(outcomeOf(c.api.pauseMonitor(id)), QStringLiteral("invalid url"));
        // Zero requests shows the id is refused before anything is sent.
        QCOMPARE(c.fake.requestCount(), 0);
    }

    void queryValuesCannotAddParameters()
    {
        ClientFixture c;
        c.fake.setAccount("{}");
        // Unencoded, "&" would start a new parameter, "=" would split a value, "+" could be read
        // as a space, and "#" would begin a fragment. Encoding them as %26, %3D, %2B and %23 keeps
        // a single status_page_id value.
        runTask(c.api.fetchIncidents(QStringLiteral("p1&status=all+x=y#f")));
        const FakeService::Request sent = c.fake.requests().last();
        QCOMPARE(sent.rawQuery, QByteArray("status_page_id=p1%26status%3Dall%2Bx%3Dy%23f"));
        QCOMPARE(sent.queryValue(QStringLiteral("status_page_id")), QStringLiteral("p1&status=all+x=y#f"));

        // Each id is encoded and the ids are joined by literal commas. The comma inside "m,2" also
        // stays literal. The range value gets its own parameter, with its "&" encoded.
        runTask(c.api.fetchMonitorMetrics({"m1&range=7d", "m,2"}, QStringLiteral("24h&x")));
        QCOMPARE(c.fake.requests().last().rawQuery, QByteArray("ids=m1%26range%3D7d,m,2&range=24h%26x"));
    }

    // --- What goes on the wire ------------------------------------------------------------

    void bodilessPostSaysNoContentTypeAndLengthZero()
    {
        // Answer mode replies with these fixed bytes and records the request bytes exactly as they
        // arrived.
        RawServer raw(RawServer::Mode::Answer, "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        // The key's surrounding spaces are sent as stored. "Bearer" plus one separator plus the
        // key's two leading spaces gives three spaces, and the two trailing spaces come right
        // before CRLF.
        InMemoryKeyStore store(QStringLiteral("  sk-raw  "));
        StatusPageAPI api(raw.origin(), &store);
        runTask(api.acknowledgeIncident("i1"));
        const QByteArray sent = raw.received();
        // This acknowledge path has no /v1 segment, unlike the other paths in these tests.
        QVERIFY(sent.startsWith("POST /user/api/incidents/i1/acknowledge HTTP/1.1\r\n"));
        // A POST with no body still declares a length of zero and gives no content type.
        QVERIFY(sent.contains("\r\nContent-Length: 0\r\n"));
        QVERIFY(!sent.contains("Content-Type"));
        QVERIFY(sent.contains("\r\nAuthorization: Bearer   sk-raw  \r\n"));
        QVERIFY(sent.contains("\r\nX-API-Key:   sk-raw  \r\n"));
    }

    void informationalStatusIsAFailure()
    {
        // 199 is below 200, so it is an informational code, here sent as the only answer. The
        // client must report it as a failure carrying that number. The short limits bound how long
        // this can take.
        RawServer raw(RawServer::Mode::Answer, "HTTP/1.1 199 Odd\r\nContent-Length: 2\r\n\r\n{}");
        InMemoryKeyStore store(ClientFixture::key);
        StatusPageAPI api(raw.origin(), &store);
        api.setLimits(shortLimits());
        QCOMPARE(outcomeOf(api.deleteIncident("i1")), QStringLiteral("http 199"));
    }

    // --- Network failures -----------------------------------------------------------------

    void silentServerTimesOut()
    {
        RawServer raw(RawServer::Mode::Silent);
        InMemoryKeyStore store(ClientFixture::key);
        StatusPageAPI api(raw.origin(), &store);
        // Only the idle limit is shortened here. The 5 s passed to runTaskForError is how long the
        // runner waits, far beyond 200 ms.
        StatusPageAPI::Limits limits;
        limits.idleTimeout = 200ms;
        api.setLimits(limits);
        const std::exception_ptr error = runTaskForError(api.fetchStatusPages(), 5s);
        QCOMPARE(outcomeOf(error), QStringLiteral("network TimedOut"));
    }

    void trickleEndsAtTheWholeRequestDeadline()
    {
        // Bytes keep coming, so the idle limit (far away anyway) never trips: only the deadline
        // can end this exchange before the runner gives up.
        RawServer raw(RawServer::Mode::Trickle);
        InMemoryKeyStore store(ClientFixture::key);
        StatusPageAPI api(raw.origin(), &store);
        StatusPageAPI::Limits limits;
        limits.idleTimeout = 60s;
        limits.requestTimeout = 300ms;
        api.setLimits(limits);
        QCOMPARE(outcomeOf(runTaskForError(api.fetchStatusPages(), 5s)), QStringLiteral("network TimedOut"));
        // The request did go out, so the timeout struck while the answer was arriving.
        QVERIFY(raw.received().startsWith("GET /user/api/v1/status-pages"));
    }

    void slowAnswerTimesOut()
    {
        ClientFixture c;
        c.api.setLimits(shortLimits());
        // The answer comes after 1 s, five times the 200 ms limits.
        c.fake.on("GET", "/user/api/v1/status-pages", Reply::json("[]").after(1s));
        QCOMPARE(outcomeOf(c.api.fetchStatusPages()), QStringLiteral("network TimedOut"));
    }

    void refusedConnectionIsOfflineNotATimeout()
    {
        QTcpServer probe;
        // Port 0 gives a free port. Closing the probe leaves nothing listening there, so a
        // connection to it is refused at once.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        InMemoryKeyStore store(ClientFixture::key);
        StatusPageAPI api(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), &store);
        api.setLimits(shortLimits());

        const std::exception_ptr error = runTaskForError(api.fetchStatusPages());
        QCOMPARE(outcomeOf(error), QStringLiteral("network Offline"));
        try {
            // The error is rethrown to check its type and fields: a refused connection counts as
            // offline, not as a timeout.
            std::rethrow_exception(error);
        } catch (const NetworkError &e) {
            QCOMPARE(e.code(), QNetworkReply::ConnectionRefusedError);
            QVERIFY(e.isOffline());
            QVERIFY(!e.isTimeout());
        }
    }

    void droppedConnectionIsANetworkError()
    {
        ClientFixture c;
        c.fake.on("GET", "/user/api/v1/status-pages", Reply::dropped());
        // Any network kind is accepted here. Only the prefix is checked.
        QVERIFY(outcomeOf(c.api.fetchStatusPages()).startsWith(QStringLiteral("network ")));
    }

    void clientGoneMidRequestEndsItWithAnError()
    {
        // The app's client lives until the application object goes; a request still in flight
        // then ends at once with an error its caller handles, instead of leaving the caller
        // suspended for good.
        FakeService fake;
        // The 300 ms delay keeps the request in flight while the client is destroyed.
        fake.on("GET", "/user/api/v1/status-pages", Reply::json("[]").after(300ms));
        InMemoryKeyStore store(ClientFixture::key);
        auto api = std::make_unique<StatusPageAPI>(fake.origin(), &store);
        // The outcome is shared, so it outlives the client and can be read after reset().
        auto outcome = std::make_shared<TaskRunner::Outcome<QList<StatusPage>>>();
        TaskRunner::capture(api->fetchStatusPages(), outcome);
        // Waiting until the fake has the request makes the destruction fall mid-request.
        QTRY_COMPARE(fake.requestCount(), 1);
        api.reset();
        // The outcome is checked right after reset() with no wait, so destroying the client must
        // finish the task then and there.
        QVERIFY(outcome->done);
        QCOMPARE(outcomeOf(outcome->error), QStringLiteral("network Other"));
        QCOMPARE(errorDescription(outcome->error),
                 QStringLiteral("A network error occurred: The request was cancelled."));
    }

    void clientGoneWhileTheKeyIsReadSendsNothing()
    {
        // The store answers after the client is gone: the request ends with the same error and
        // touches neither the client nor the network.
        FakeService fake;
        fake.on("GET", "/user/api/v1/status-pages", Reply::json("[]"));
        InMemoryKeyStore store(ClientFixture::key);
        // hold() makes the store delay its answer. heldCount reaching 1 shows the key read is
        // pending.
        store.hold();
        auto api = std::make_unique<StatusPageAPI>(fake.origin(), &store);
        auto outcome = std::make_shared<TaskRunner::Outcome<QList<StatusPage>>>();
        TaskRunner::capture(api->fetchStatusPages(), outcome);
        QTRY_COMPARE(store.heldCount(), 1);
        api.reset();
        // The store answers only after the client is gone.
        store.release();
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcomeOf(outcome->error), QStringLiteral("network Other"));
        // The pause gives a late request time to arrive, so the zero count below is not just taken
        // too early.
        QTest::qWait(50);
        QCOMPARE(fake.requestCount(), 0);
    }

    void oversizedAnswerIsRefused()
    {
        ClientFixture c;
        StatusPageAPI::Limits limits;
        // The body is 4096 spaces in brackets, 4098 bytes: valid JSON, but four times the cap.
        limits.maxBodyBytes = 1024;
        c.api.setLimits(limits);
        c.fake.on("GET", "/user/api/v1/status-pages",
                  Reply::json(QByteArray("[" + QByteArray(4096, ' ') + "]").constData()));
        QCOMPARE(outcomeOf(c.api.fetchStatusPages()), QStringLiteral("network ResponseTooLarge"));
        // Once the route answers "[]", the same client succeeds again, so a refused answer leaves
        // it usable.
        c.fake.on("GET", "/user/api/v1/status-pages", Reply::json("[]"));
        QVERIFY(runTask(c.api.fetchStatusPages()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(StatusPageAPISafetyTest)
#include "StatusPageAPISafetyTest.moc"
