// The request core: answer forms, status checks, the key read, the raw GET, key validation,
// error texts and the incident-state cache.
#include "APITestSupport.h"
#include "ErrorDescription.h"
#include "KeychainHelper.h"
#include "RawServer.h"

#include <QSignalSpy>
#include <QTest>

using Reply = FakeService::Reply;
using APIError = StatusPageAPI::APIError;

// Registering the type lets APIError values fill a QTest data column in errorDescriptions_data;
// the optional key column below needs the same.
Q_DECLARE_METATYPE(StatusPageAPI::APIError)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const char *const incident = R"({"id": "i1", "title": "Down", "created_at": "2025-03-01T14:30:00Z"})";

// Replaces each INCIDENT marker with the incident fixture, so [INCIDENT, INCIDENT] yields a
// two-element list.
QByteArray withIncident(const char *pattern)
{
    return QByteArray(pattern).replace("INCIDENT", incident);
}

// Puts a states list into the enveloped form {"data": {"incident_states": ...}}.
QString statesAnswer(const char *states)
{
    return QStringLiteral(R"({"data": {"incident_states": %1}})").arg(QLatin1String(states));
}

} // namespace

class StatusPageAPIRequestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Answer forms ---------------------------------------------------------------------

    void listAnswerForms_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("count");

        // Expected outcomes name the error kind and then the coding path after @, where an empty
        // path means the root.
        QTest::newRow("list wrapped in data") << 200 << withIncident(R"({"data": [INCIDENT]})") << "ok" << 1;
        QTest::newRow("bare list") << 200 << withIncident("[INCIDENT, INCIDENT]") << "ok" << 2;
        QTest::newRow("empty list wrapped") << 200 << QByteArray(R"({"data": []})") << "ok" << 0;
        QTest::newRow("empty bare list") << 200 << QByteArray("[]") << "ok" << 0;
        // For lists, null data counts as an empty list, not as an error.
        QTest::newRow("null data reads as empty") << 200 << QByteArray(R"({"data": null})") << "ok" << 0;
        QTest::newRow("null data beside other members reads as empty")
            << 200 << QByteArray(R"({"data": null, "meta": {"total": 0}})") << "ok" << 0;
        QTest::newRow("empty object reports the missing data member")
            << 200 << QByteArray("{}") << "decoding KeyNotFound @" << 0;
        QTest::newRow("list under another member reports the missing data member")
            << 200 << withIncident(R"({"incidents": [INCIDENT]})") << "decoding KeyNotFound @" << 0;
        // A bad record in a wrapped list is located exactly: the first element's title, at
        // data[0].title.
        QTest::newRow("a bad record in a wrapped list names the record")
            << 200 << QByteArray(R"({"data": [{"id": "i1", "title": 5}]})")
            << "decoding TypeMismatch @data[0].title" << 0;
        // A bad record in a bare list yields a TypeMismatch at the root. That is the error from
        // reading the answer as an envelope, not the record's own fault.
        QTest::newRow("a bad record in a bare list reports the wrapped reading")
            << 200 << QByteArray(R"([{"id": "i1", "title": 5}])") << "decoding TypeMismatch @" << 0;
        // For lists an empty body is an invalid response. The same body is accepted by a delete
        // and is a decoding error for components.
        QTest::newRow("empty body is an invalid response") << 200 << QByteArray() << "invalid response" << 0;
        QTest::newRow("plain text is not JSON") << 200 << QByteArray("OK") << "decoding DataCorrupted @" << 0;
        QTest::newRow("a top-level text is no answer") << 200 << QByteArray("\"OK\"") << "decoding DataCorrupted @" << 0;
        // With a repeated member the later one counts, so null followed by a list reads one
        // incident.
        QTest::newRow("the later of two data members wins")
            << 200 << withIncident(R"({"data": null, "data": [INCIDENT]})") << "ok" << 1;
        // A byte that is not valid UTF-8 inside a string fails the whole answer.
        QTest::newRow("invalid UTF-8 is a decoding error")
            << 200 << QByteArray("{\"data\": [{\"id\": \"i1\", \"title\": \"\xff\"}]}") << "decoding DataCorrupted @" << 0;
        // Dropping the last three bytes leaves the JSON unclosed.
        QTest::newRow("a truncated answer is a decoding error")
            << 200 << withIncident(R"({"data": [INCIDENT]})").chopped(3) << "decoding DataCorrupted @" << 0;
        // The number is one past the unsigned 64-bit range and sits in a member nothing reads, yet
        // the whole answer still fails.
        QTest::newRow("a number past 64 bits anywhere is a decoding error")
            << 200 << withIncident(R"({"data": [INCIDENT], "meta": {"total": 18446744073709551616}})")
            << "decoding DataCorrupted @" << 0;
    }

    void listAnswerForms()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(int, count);
        ClientFixture c;
        c.fake.on("GET", "/user/api/v1/incidents", Reply::raw(body, status, "application/json"));

        std::optional<QList<Incident>> result;
        try {
            // fetchIncidents with no page reads every incident, so the handler on the bare path
            // answers.
            result = runTask(c.api.fetchIncidents());
        } catch (...) {
            // Any thrown error is turned into its outcome text and compared with the row; a row
            // expecting ok fails here.
            QCOMPARE(outcomeOf(std::current_exception()), outcome);
            return;
        }
        // Reaching this point means no error was thrown, so the row must expect ok and the number
        // of decoded incidents.
        QCOMPARE(QStringLiteral("ok"), outcome);
        QCOMPARE(result->size(), count);
    }

    void recordAnswerForms_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("record wrapped in data") << withIncident(R"({"data": INCIDENT})") << "ok";
        QTest::newRow("bare record") << withIncident("INCIDENT") << "ok";
        // Unlike a list, a record under null data is an error: ValueNotFound at data.
        QTest::newRow("null data is no record") << QByteArray(R"({"data": null})")
                                                << "decoding ValueNotFound @data";
        QTest::newRow("a wrapped record's own fault is reported")
            << QByteArray(R"({"data": {"id": "i1", "title": "Down"}})")
            << "decoding KeyNotFound @data.created_at";
        // For a record an empty body is an invalid response, just as it is for lists.
        QTest::newRow("empty body is an invalid response") << QByteArray() << "invalid response";
    }

    void recordAnswerForms()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        ClientFixture c;
        c.fake.on("GET", "/user/api/v1/incidents/i1", Reply::raw(body, 200, "application/json"));
        QCOMPARE(outcomeOf(c.api.fetchIncident("i1")), outcome);
    }

    void emptyAnswerForms_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("204 without a body") << 204 << QByteArray() << "ok";
        QTest::newRow("200 without a body") << 200 << QByteArray() << "ok";
        // A delete accepts any JSON answer, object or array, with or without data; only text that
        // is not JSON fails.
        QTest::newRow("an object without data") << 200 << QByteArray(R"({"ok": true})") << "ok";
        QTest::newRow("an object with null data") << 200 << QByteArray(R"({"data": null})") << "ok";
        QTest::newRow("an empty array") << 200 << QByteArray("[]") << "ok";
        QTest::newRow("plain text") << 200 << QByteArray("OK") << "decoding DataCorrupted @";
        // A lone line break is not an empty body, so it is parsed and fails as JSON.
        QTest::newRow("a lone line break") << 200 << QByteArray("\n") << "decoding DataCorrupted @";
    }

    void emptyAnswerForms()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        ClientFixture c;
        // No content type is set, and the ok rows show the delete's reading does not depend on
        // one.
        c.fake.on("DELETE", "/user/api/v1/incidents/i1", Reply::raw(body, status));
        QCOMPARE(outcomeOf(c.api.deleteIncident("i1")), outcome);
    }

    void componentShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        const char *const c1 = R"({"id": 1, "name": "DB"})";
        // Components accept three shapes: the data envelope, a components envelope and a bare
        // list.
        QTest::newRow("wrapped in data") << QByteArray(R"({"data": [C]})").replace("C", c1) << "ok";
        QTest::newRow("named envelope") << QByteArray(R"({"components": [C]})").replace("C", c1) << "ok";
        QTest::newRow("bare list") << QByteArray("[C]").replace("C", c1) << "ok";
        // When no shape fits, the error reported comes from the bare-list attempt. That attempt
        // finds an object at the root, giving a TypeMismatch there rather than ValueNotFound at
        // data.
        QTest::newRow("null data is the bare attempt's error")
            << QByteArray(R"({"data": null})") << "decoding TypeMismatch @";
        // The boolean id fails the data shape, the other shapes fail too, and the bare attempt's
        // root error is what comes out.
        QTest::newRow("one bad element fails every shape")
            << QByteArray(R"({"data": [{"id": true, "name": "DB"}]})") << "decoding TypeMismatch @";
        // Here an empty body is a decoding error, not the invalid response that a list of
        // incidents gives.
        QTest::newRow("empty body is a decoding error") << QByteArray() << "decoding DataCorrupted @";
    }

    void componentShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        ClientFixture c;
        c.fake.on("GET", "/user/api/components", Reply::raw(body, 200, "application/json"));
        QCOMPARE(outcomeOf(c.api.fetchComponents(QStringLiteral("p1"))), outcome);
    }

    void componentMonitorsAcceptOnlyTheirEnvelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        // Component monitors accept only the monitors envelope. A bare list is a root
        // TypeMismatch, and a data envelope lacks monitors at the top level.
        QTest::newRow("envelope") << QByteArray(R"({"monitors": []})") << "ok";
        QTest::newRow("bare list") << QByteArray("[]") << "decoding TypeMismatch @";
        QTest::newRow("wrapped envelope") << QByteArray(R"({"data": {"monitors": []}})")
                                          << "decoding KeyNotFound @monitors";
    }

    void componentMonitorsAcceptOnlyTheirEnvelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        ClientFixture c;
        c.fake.on("GET", "/user/api/monitors", Reply::raw(body, 200, "application/json"));
        QCOMPARE(outcomeOf(c.api.fetchComponentMonitors({"c1"})), outcome);
    }

    void componentMonitorsOfNoComponentsSendNothing()
    {
        ClientFixture c;
        // An empty id list returns an empty result without any request. fetchMonitorsWithMetrics
        // differs: its table row sends an empty component_ids.
        QVERIFY(runTask(c.api.fetchComponentMonitors({})).isEmpty());
        QCOMPARE(c.fake.requestCount(), 0);
    }

    // --- Status checks --------------------------------------------------------------------

    void statusBoundaries_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("200 passes") << 200 << "ok";
        QTest::newRow("204 passes") << 204 << "ok";
        // Success runs through 299. From 300 on, 304 included, the status itself is the error.
        QTest::newRow("299 passes") << 299 << "ok";
        QTest::newRow("300 fails") << 300 << "http 300";
        QTest::newRow("304 fails") << 304 << "http 304";
        QTest::newRow("401 fails") << 401 << "http 401";
        QTest::newRow("404 fails") << 404 << "http 404";
        // A data body does not rescue a 500.
        QTest::newRow("500 fails whatever the body says") << 500 << "http 500";
    }

    void statusBoundaries()
    {
        QFETCH(int, status);
        QFETCH(QString, outcome);
        ClientFixture c;
        // 204 and 304 answers carry no body, so they are served empty.
        const bool bodiless = status == 204 || status == 304;
        c.fake.on("DELETE", "/user/api/v1/incidents/i1",
                  bodiless ? Reply::empty(status) : Reply::json(R"({"data": {}})", status));
        QCOMPARE(outcomeOf(c.api.deleteIncident("i1")), outcome);
    }

    // --- The key --------------------------------------------------------------------------

    void missingKeySendsNothing_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        // A missing key and an empty key both give the missing-key error.
        QTest::newRow("no key stored") << std::optional<QString>();
        QTest::newRow("empty key stored") << std::optional<QString>(QString(""));
    }

    void missingKeySendsNothing()
    {
        QFETCH(std::optional<QString>, stored);
        ClientFixture c;
        c.store.setStoredKey(stored);
        QCOMPARE(outcomeOf(c.api.fetchStatusPages()), QStringLiteral("missing key"));
        // The raw GET checks the key the same way, and in neither case does a request reach the
        // fake.
        QCOMPARE(outcomeOf(c.api.requestData("status-pages", false)), QStringLiteral("missing key"));
        QCOMPARE(c.fake.requestCount(), 0);
    }

    void keyIsSentAsStoredAndReadForEveryRequest()
    {
        ClientFixture c;
        c.fake.on("GET", "/user/api/v1/status-pages", Reply::json("[]"));
        // The surrounding spaces stay in the key; it is sent untrimmed.
        c.store.setStoredKey(QStringLiteral("  spaced  "));
        runTask(c.api.fetchStatusPages());
        c.store.setStoredKey(QStringLiteral("second"));
        runTask(c.api.fetchStatusPages());

        // The fake's HTTP parser drops the whitespace around a header value, as servers do; the
        // spaces inside the Authorization value show the client sent the key untrimmed.
        const auto sent = c.fake.requests();
        QCOMPARE(sent.at(0).header("Authorization"), QByteArray("Bearer   spaced"));
        QCOMPARE(sent.at(1).header("X-API-Key"), QByteArray("second"));
        // Two loads for two requests: the key is read from the store each time, which is why the
        // second request carries the new key.
        QCOMPARE(c.store.loadCount(), 2);
    }

    // The body is taken as it arrives; however it is cut, the answer reads whole.
    void bodyArrivingInPiecesReadsWhole_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<int>("pieceSize");
        // Each head sets how the body ends: by its length, by chunks, or by the server closing the
        // connection.
        QTest::newRow("with a length, one byte at a time") << QByteArray("Content-Length: LENGTH\r\n") << false << 1;
        QTest::newRow("with a length, in uneven pieces") << QByteArray("Content-Length: LENGTH\r\n") << false << 37;
        QTest::newRow("chunked") << QByteArray("Transfer-Encoding: chunked\r\n") << true << 29;
        QTest::newRow("ended by the connection's close") << QByteArray("Connection: close\r\n") << false << 41;
    }

    void bodyArrivingInPiecesReadsWhole()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, chunked);
        QFETCH(int, pieceSize);
        // The body mixes JSON escapes with raw multi-byte UTF-8, so a cut can fall inside an
        // escape or inside a character.
        const QByteArray body = "{\"data\": [{\"id\": \"p1\", \"name\": \"Caf\\u00e9 \\\"API\\\"\", "
                                "\"status\": \"degraded\"}, {\"id\": \"p2\", "
                                "\"name\": \"Zweite Seite \u2013 \u00dcn\u00efcode\", \"status\": \"operational\"}]}";
        QByteArray payload = body;
        if (chunked) {
            // Two chunks, each preceded by its size in hex, then the zero-size chunk that ends the
            // body.
            const qsizetype half = body.size() / 2;
            payload = QByteArray::number(half, 16) + "\r\n" + body.left(half) + "\r\n"
                + QByteArray::number(body.size() - half, 16) + "\r\n" + body.mid(half) + "\r\n0\r\n\r\n";
        }
        // The LENGTH marker takes the body's byte count; heads without the marker stay unchanged.
        head.replace("LENGTH", QByteArray::number(body.size()));
        RawServer raw(RawServer::Mode::Pieces,
                      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + head + "\r\n" + payload);
        // Sets how many bytes the raw server writes per piece.
        raw.setPieceSize(pieceSize);
        InMemoryKeyStore store(ClientFixture::key);
        StatusPageAPI api(raw.origin(), &store);

        const QList<StatusPage> pages = runTask(api.fetchStatusPages(), std::chrono::seconds(20));
        QCOMPARE(pages.size(), 2);
        // The escapes must decode to the accented letter and the quotes, and the raw bytes to
        // their characters.
        QCOMPARE(pages[0].name, QStringLiteral("Caf\u00e9 \"API\""));
        QCOMPARE(pages[0].status, StatusPage::StatusPageStatus::degraded);
        QCOMPARE(pages[1].name, QStringLiteral("Zweite Seite \u2013 \u00dcn\u00efcode"));
    }

    // --- The raw GET ----------------------------------------------------------------------

    void rawGetPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("featureBase");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("leading slash") << "/status-pages" << false << QByteArray("/user/api/v1/status-pages");
        // A leading slash makes no difference to the joined target.
        QTest::newRow("no leading slash") << "status-pages" << false << QByteArray("/user/api/v1/status-pages");
        // featureBase selects the unversioned base /user/api instead of /user/api/v1.
        QTest::newRow("unversioned base") << "status-pages/status" << true
                                          << QByteArray("/user/api/status-pages/status");
        // The query in the path is joined as text, not encoded as part of the path.
        QTest::newRow("a path with a query is joined as text")
            << "incidents?status_page_id=abc" << false
            << QByteArray("/user/api/v1/incidents?status_page_id=abc");
        // A space in the path is percent-encoded as %20.
        QTest::newRow("characters a path may not hold are encoded")
            << "/status pages" << false << QByteArray("/user/api/v1/status%20pages");
    }

    void rawGetPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, featureBase);
        QFETCH(QByteArray, target);
        ClientFixture c;
        c.fake.setAccount("{}");
        // Whatever the outcome, only the target the fake received is checked.
        runTaskForError(c.api.requestData(path, featureBase));
        QCOMPARE(c.fake.requests().last().target, target);
    }

    void rawGetReturnsTheBodyAsReceived()
    {
        ClientFixture c;
        c.fake.on("GET", "/user/api/components", Reply::raw("not json at all", 200));
        // The raw GET returns the body as it arrived, even when it is not JSON, and an empty body
        // as an empty array.
        QCOMPARE(runTask(c.api.requestData("components", true)), QByteArray("not json at all"));
        c.fake.on("GET", "/user/api/components", Reply::raw("", 200));
        QCOMPARE(runTask(c.api.requestData("components", true)), QByteArray());
    }

    void rawGetWithAnUnreadableQueryFailsBeforeTheKeyIsRead()
    {
        ClientFixture c;
        c.store.setStoredKey(std::nullopt);
        // %zz is not a valid escape, so the URL fails to build before the store is read. With no
        // key stored, reading the key first would have given missing key instead.
        QCOMPARE(outcomeOf(c.api.requestData("incidents?x=%zz", false)), QStringLiteral("invalid url"));
        QCOMPARE(c.store.loadCount(), 0);
        QCOMPARE(c.fake.requestCount(), 0);
    }

    // --- Key validation -------------------------------------------------------------------

    void validationSendsTheTypedKeyWithoutReadingTheStore()
    {
        ClientFixture c;
        c.store.setStoredKey(std::nullopt);
        // The fake accepts only this key; the wrong key gets the 401 expected below.
        c.fake.requireKey(QStringLiteral("typed"));
        c.fake.on("GET", "/user/api/v1/status-pages", Reply::empty(204));

        QCOMPARE(outcomeOf(c.api.validateAPIKey(QStringLiteral("typed"))), QStringLiteral("ok"));
        QCOMPARE(outcomeOf(c.api.validateAPIKey(QStringLiteral("wrong"))), QStringLiteral("http 401"));
        // Validation uses only the typed key, so the empty store is never read.
        QCOMPARE(c.store.loadCount(), 0);
        QCOMPARE(c.fake.requests().first().header("Authorization"), QByteArray("Bearer typed"));
    }

    // --- The app's client -----------------------------------------------------------------

    void sharedClientIsOneClientOnTheCompiledOrigin()
    {
        StatusPageAPI *shared = StatusPageAPI::shared();
        QVERIFY(shared);
        // A second call to shared() returns the same client.
        QCOMPARE(StatusPageAPI::shared(), shared);
        // The shared client is parented to the application and keeps its key in the keychain
        // helper. Both of its bases come from the compiled SENTREL_SERVICE_ORIGIN.
        QCOMPARE(shared->parent(), QCoreApplication::instance());
        QVERIFY(qobject_cast<KeychainHelper *>(shared->keyStore()));
        const QString origin = QStringLiteral(SENTREL_SERVICE_ORIGIN);
        // The versioned base is the origin plus /user/api/v1, and the feature base is the origin
        // plus /user/api.
        QCOMPARE(shared->baseURL().toString(), origin + QStringLiteral("/user/api/v1"));
        QCOMPARE(shared->featureBaseURL().toString(), origin + QStringLiteral("/user/api"));
    }

    // --- Error texts ----------------------------------------------------------------------

    void errorDescriptions_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("http status") << APIError::httpStatus(404)
                                     << "Server returned HTTP status code 404.";
        QTest::newRow("decoding") << APIError::decoding("Expected a text but found null.")
                                  << "Failed to decode response: Expected a text but found null.";
        // A custom error adds no prefix of its own.
        QTest::newRow("custom is its message alone") << APIError::custom("Just this.") << "Just this.";
        QTest::newRow("missing key") << APIError::missingAPIKey() << "API key is missing.";
        QTest::newRow("invalid url") << APIError::invalidURL() << "Could not build a valid API URL.";
        QTest::newRow("invalid response") << APIError::invalidResponse()
                                          << "Received an invalid response from the server.";
    }

    void errorDescriptions()
    {
        QFETCH(APIError, error);
        QFETCH(QString, text);
        QCOMPARE(error.description(), text);
        // The same text must come out of the error's description, errorDescription on a thrown
        // copy, and what() read as UTF-8.
        QCOMPARE(errorDescription(std::make_exception_ptr(error)), text);
        QCOMPARE(QString::fromUtf8(error.what()), text);
    }

    void everyErrorKindHasItsText()
    {
        // errorDescription falls back by error type; a decoding error gives its own description.
        const auto decoding = DecodingError::keyNotFound(CodingPath("data[0]"), u"title");
        QCOMPARE(errorDescription(std::make_exception_ptr(decoding)), decoding.description());
        const NetworkError timeout(NetworkError::Kind::TimedOut, QNetworkReply::OperationCanceledError);
        // A timed-out network error has its own text, whatever reply error code is passed.
        QCOMPARE(errorDescription(std::make_exception_ptr(timeout)), QStringLiteral("The request timed out."));
        // A standard exception gives its what() text; anything else, here a thrown int, gives the
        // unknown-error text.
        QCOMPARE(errorDescription(std::make_exception_ptr(std::runtime_error("plain"))), QStringLiteral("plain"));
        QCOMPARE(errorDescription(std::make_exception_ptr(42)), QStringLiteral("An unknown error occurred."));
    }

    // --- Incident states ------------------------------------------------------------------

    void resolvePicksTheFirstResolvedStageInServiceOrder()
    {
        ClientFixture c;
        // Id 2 must win. It is the first stage in the list that reads resolved, even though it
        // differs in case. Ids 3 and 4 have lower sort_order values, so list order decides, not
        // sort_order.
        c.fake.on("GET", "/user/api/incident-states",
                  Reply::json(statesAnswer(R"([{"id": 1, "stage": "Open", "sort_order": 9},
                                               {"id": 2, "stage": "resolved", "sort_order": 3},
                                               {"id": 3, "stage": "Resolved", "sort_order": 1},
                                               {"id": 4, "stage": " Resolved", "sort_order": 0}])")
                                  .toUtf8().constData()));
        c.fake.on("PATCH", "/user/api/v1/incidents/i1", Reply::json(incident));
        runTask(c.api.resolveIncident("i1"));
        // The chosen id goes out as the text "2".
        QCOMPARE(c.fake.requests().last().json()["incident_state_id"].toString(), QStringLiteral("2"));
    }

    void statesAreReadOnceForTheKeyInUse()
    {
        ClientFixture c;
        c.fake.setAccount("{}");
        c.fake.on("PATCH", "/user/api/v1/incidents/i1", Reply::json(incident));
        // Two resolves cause one states read: the list is kept for the key in use.
        runTask(c.api.resolveIncident("i1"));
        runTask(c.api.resolveIncident("i1"));
        QCOMPARE(statesRequests(c.fake), 1);

        // Another key may be another account: its states are read afresh.
        QVERIFY(runTask(c.store.save(QStringLiteral("sk-other"))));
        runTask(c.api.resolveIncident("i1"));
        QCOMPARE(statesRequests(c.fake), 2);
        // Removing the key and saving a third one clears the kept states again, so
        // fetchIncidentStates reads afresh too.
        QVERIFY(runTask(c.store.remove()));
        QVERIFY(runTask(c.store.save(QStringLiteral("sk-third"))));
        runTask(c.api.fetchIncidentStates());
        QCOMPARE(statesRequests(c.fake), 3);
    }

    void statesReadWhileTheKeyChangesAreNotKept()
    {
        ClientFixture c;
        // The first key's answer is delayed and names id 4; any other key gets id 9 at once.
        c.fake.on("GET", "/user/api/incident-states", FakeService::Handler([](const FakeService::Request &r) {
            const bool first = r.header("X-API-Key") == ClientFixture::key.toUtf8();
            return Reply::json(statesAnswer(first ? R"([{"id": 4, "stage": "Resolved", "sort_order": 1}])"
                                                  : R"([{"id": 9, "stage": "Resolved", "sort_order": 1}])")
                                   .toUtf8().constData())
                .after(std::chrono::milliseconds(first ? 150 : 0));
        }));
        c.fake.on("PATCH", "/user/api/v1/incidents/i1", Reply::json(incident));

        // Start resolving with the first key, switch keys while the states are on the way.
        const std::exception_ptr error = runTaskForError(resolveAfterKeySwitch(c));
        QCOMPARE(outcomeOf(error), QStringLiteral("ok"));
        // Id 9 is sent, so the states that came back for the first key were not used; the resolve
        // went by the states read under the new key.
        QCOMPARE(c.fake.requests().last().json()["incident_state_id"].toString(), QStringLiteral("9"));
    }

    void noResolvedStageIsTheCustomErrorAndNoChange()
    {
        ClientFixture c;
        // These states sit in an incident_states member without the data envelope. They are read,
        // but no stage is Resolved.
        c.fake.on("GET", "/user/api/incident-states",
                  Reply::json(R"({"incident_states": [{"id": 1, "stage": "Open", "sort_order": 1}]})"));
        const std::exception_ptr error = runTaskForError(c.api.resolveIncident("i1"));
        const QString text = errorDescription(error);
        QCOMPARE(text, QStringLiteral("This account has no \"Resolved\" incident state configured."));
        // Pinning the exact length means no stray or invisible character can pass.
        QCOMPARE(text.size(), 57);
        QCOMPARE(outcomeOf(error), QStringLiteral("custom"));
        // The only request is the states read: no PATCH goes out when there is no Resolved stage.
        QCOMPARE(c.fake.requestCount(), 1);
    }

    void aFailedStatesReadIsAskedAgain()
    {
        ClientFixture c;
        c.fake.on("GET", "/user/api/incident-states", Reply::json("{}", 500));
        // A failed read is not kept: the 500 comes back as the outcome, and the next call asks
        // again.
        QCOMPARE(outcomeOf(c.api.resolveIncident("i1")), QStringLiteral("http 500"));
        c.fake.on("GET", "/user/api/incident-states",
                  Reply::json(R"([{"id": 1, "stage": "Open", "sort_order": 1}])"));
        // A bare list is not the form the states take, so it fails to decode, and this failure is
        // not kept either.
        QCOMPARE(outcomeOf(c.api.fetchIncidentStates()), QStringLiteral("decoding TypeMismatch @"));
        c.fake.on("GET", "/user/api/incident-states", Reply::json(R"({"incident_states": []})"));
        QVERIFY(runTask(c.api.fetchIncidentStates()).isEmpty());
        // An empty list is a list: it is kept.
        QCOMPARE(outcomeOf(c.api.resolveIncident("i1")), QStringLiteral("custom"));
        // Three reads in all: the 500, the bare list and the empty list.
        QCOMPARE(statesRequests(c.fake), 3);
    }

private:
    // Counts the requests to the states path; each match adds the bool true as one.
    static int statesRequests(const FakeService &fake)
    {
        int count = 0;
        for (const auto &request : fake.requests())
            count += request.rawPath == "/user/api/incident-states";
        return count;
    }

    // Starts the resolve, switches the key while the states request is under way, then waits for
    // the resolve to finish.
    static QCoro::Task<void> resolveAfterKeySwitch(ClientFixture &c)
    {
        QCoro::Task<Incident> resolving = c.api.resolveIncident("i1");
        co_await c.store.save(QStringLiteral("sk-other"));
        co_await std::move(resolving);
    }
};

QTEST_GUILESS_MAIN(StatusPageAPIRequestTest)
#include "StatusPageAPIRequestTest.moc"
