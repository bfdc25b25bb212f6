/*
 * Runs a local HTTP or HTTPS server on a background thread that answers from a shared state block.
 * Each arriving request is logged, checked against an optional required key, then answered by a
 * route registered with on() or, failing that, by the stated account through FakeAccount. Tests
 * set routes, account, delay and key from their own thread while the server thread reads them, so
 * every access to that state goes through one mutex. A reply may be held back until a delay
 * counted from the request's arrival, and may cut its connection off partway through the body.
 */
#include "FakeService.h"

#include "FakeAccount.h"

#include <httplib.h>

#include <QHash>
#include <QUrlQuery>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Routes = QHash<QByteArray, FakeService::Handler>;

// Routes are keyed by upper-cased method and undecoded path, e.g. on("get", "/a%2Fb") is found
// under "GET /a%2Fb", so a route must spell the path as the client encodes it, and the query
// string plays no part.
QByteArray routeKey(const QByteArray &method, const QByteArray &rawPath)
{
    return method.toUpper() + ' ' + rawPath;
}

QString decoded(const QByteArray &encoded)
{
    return QUrl::fromPercentEncoding(encoded);
}

QByteArray bearer(const QString &key)
{
    return "Bearer " + key.toUtf8();
}

} // namespace

// State shared between the test thread and the server thread; the members from mutex down are read
// and written only under that mutex.
struct FakeService::Shared
{
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    QString host;
    bool tls = false;
    int port = -1;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    Routes routes;
    QList<Request> log;
    QJsonObject account;
    bool hasAccount = false;
    std::optional<QString> requiredKey;
    std::chrono::milliseconds defaultDelay{0};

    void serve(const httplib::Request &in, httplib::Response &out);
    Reply answer(const Request &request);
    Reply accountAnswer(const Request &request);
    void waitUntil(std::chrono::steady_clock::time_point deadline);
};

// --- Reply -----------------------------------------------------------------------------------

FakeService::Reply FakeService::Reply::json(const QJsonValue &value, int status)
{
    Reply reply;
    reply.status = status;
    // Objects and arrays serialize directly; a bare scalar cannot be a document, so it goes inside
    // a one-element array whose brackets are then cut off: 5 becomes "[5]" and then "5".
    if (value.isObject())
        reply.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        reply.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        reply.body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return reply;
}

FakeService::Reply FakeService::Reply::json(const char *rawJson, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = rawJson;
    return reply;
}

FakeService::Reply FakeService::Reply::raw(QByteArray body, int status, QByteArray contentType)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

FakeService::Reply FakeService::Reply::empty(int status)
{
    Reply reply;
    reply.status = status;
    // With no content type and no body, serve sets no content at all, so the reply goes out
    // without a body.
    reply.contentType.clear();
    return reply;
}

FakeService::Reply FakeService::Reply::redirect(const QUrl &to, int status)
{
    Reply reply = empty(status);
    reply.headers.append({"Location", to.toEncoded()});
    return reply;
}

FakeService::Reply FakeService::Reply::dropped()
{
    Reply reply = json(R"({"data": [{"id": "lost in transit"}]})");
    reply.dropConnection = true;
    return reply;
}

FakeService::Reply &FakeService::Reply::after(std::chrono::milliseconds wait)
{
    delay = wait;
    return *this;
}

FakeService::Reply &FakeService::Reply::withHeader(QByteArray name, QByteArray value)
{
    headers.append({std::move(name), std::move(value)});
    return *this;
}

// --- Request ---------------------------------------------------------------------------------

bool FakeService::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray FakeService::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString FakeService::Request::queryValue(const QString &name) const
{
    // Returns a null string when there is no query or the name is absent, but an empty non-null
    // string for a bare key such as "?flag", so callers can tell the two apart with isNull().
    if (!hasQuery)
        return {};
    for (const QByteArray &pair : rawQuery.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        if (decoded(key) == name)
            return eq < 0 ? QString(QLatin1String("")) : decoded(pair.mid(eq + 1));
    }
    return {};
}

QJsonValue FakeService::Request::json() const
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Unparseable bodies come back as Undefined rather than as an empty object.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (document.isArray())
        return document.array();
    return document.object();
}

// --- Server ----------------------------------------------------------------------------------

FakeService::FakeService(const QString &host, std::optional<TlsFiles> tls)
    : d(std::make_shared<Shared>())
{
    d->host = host;
    if (tls) {
        d->tls = true;
        d->server = std::make_unique<httplib::SSLServer>(
            tls->certificatePath.toLocal8Bit().constData(),
            tls->privateKeyPath.toLocal8Bit().constData());
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    // If the certificate files or the server fail to load, no port is bound and no thread starts,
    // so isListening() stays false.
    if (!d->server->is_valid())
        return;

    Shared *shared = d.get();
    const auto handler = [shared](const httplib::Request &in, httplib::Response &out) {
        shared->serve(in, out);
    };
    // Headers and body go out in separate writes; with Nagle's algorithm the body then waits for
    // the client's delayed acknowledgement (about 40 ms), which swamps any timing measured here.
    d->server->set_tcp_nodelay(true);
    // A real service keeps a connection open for many requests; closing after every fifth (the
    // server's default) makes the client reconnect in the middle of a timed sequence.
    d->server->set_keep_alive_max_count(1000);
    d->server->Get(".*", handler);
    d->server->Post(".*", handler);
    d->server->Put(".*", handler);
    d->server->Patch(".*", handler);
    d->server->Delete(".*", handler);
    d->server->Options(".*", handler);

    // Binds to a port the system picks, so several fakes can run side by side; origin() reports
    // it.
    d->port = d->server->bind_to_any_port(host.toStdString());
    if (d->port <= 0)
        return;
    d->thread = std::thread([shared] { shared->server->listen_after_bind(); });
    // The constructor returns only once the listener is running, so a request sent right after
    // construction is not refused.
    while (!d->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeService::~FakeService()
{
    {
        std::lock_guard lock(d->mutex);
        // Setting stopped and notifying wakes any handler waiting out a delay, so stop() and
        // join() need not wait for that delay to end.
        d->stopped = true;
    }
    d->stopping.notify_all();
    if (d->thread.joinable()) {
        d->server->stop();
        d->thread.join();
    }
}

bool FakeService::isListening() const
{
    return d->port > 0 && d->server->is_running();
}

QUrl FakeService::origin() const
{
    QUrl url;
    url.setScheme(d->tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(d->host);
    url.setPort(d->port);
    return url;
}

quint16 FakeService::port() const
{
    return quint16(d->port);
}

void FakeService::on(const QByteArray &method, const QByteArray &rawPath, Reply reply)
{
    on(method, rawPath, Handler([reply](const Request &) { return reply; }));
}

void FakeService::on(const QByteArray &method, const QByteArray &rawPath, Handler handler)
{
    std::lock_guard lock(d->mutex);
    d->routes.insert(routeKey(method, rawPath), std::move(handler));
}

void FakeService::clearRoutes()
{
    std::lock_guard lock(d->mutex);
    d->routes.clear();
}

void FakeService::setAccount(const QJsonObject &account)
{
    std::lock_guard lock(d->mutex);
    d->account = account;
    d->hasAccount = true;
}

void FakeService::setAccount(const char *json)
{
    setAccount(QJsonDocument::fromJson(json).object());
}

void FakeService::addRecord(const QString &collection, const QJsonObject &record)
{
    std::lock_guard lock(d->mutex);
    QJsonArray records = d->account.value(collection).toArray();
    records.append(record);
    d->account.insert(collection, records);
    d->hasAccount = true;
}

QJsonObject FakeService::account() const
{
    std::lock_guard lock(d->mutex);
    return d->account;
}

void FakeService::setDefaultDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(d->mutex);
    d->defaultDelay = delay;
}

void FakeService::requireKey(const QString &key)
{
    std::lock_guard lock(d->mutex);
    d->requiredKey = key;
}

QList<FakeService::Request> FakeService::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->log;
}

qsizetype FakeService::requestCount() const
{
    std::lock_guard lock(d->mutex);
    return d->log.size();
}

void FakeService::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

void FakeService::Shared::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    // A sleeping thread wakes a fraction of a millisecond late, which a client measured against
    // the delay would be charged for; the last stretch is spent awake instead.
    constexpr auto awake = std::chrono::milliseconds(2);
    std::unique_lock lock(mutex);
    // Sleeps until two milliseconds before the deadline or until stop, then yields in a loop,
    // releasing the lock each turn so other requests and the test thread can take it.
    if (stopping.wait_until(lock, deadline - awake, [this] { return stopped; }))
        return;
    while (!stopped && std::chrono::steady_clock::now() < deadline) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
    }
}

void FakeService::Shared::serve(const httplib::Request &in, httplib::Response &out)
{
    Request request;
    // The arrival time is taken first because a reply's delay counts from it, not from when the
    // answer is ready.
    request.arrivedAt = std::chrono::steady_clock::now();
    request.method = QByteArray::fromStdString(in.method);
    request.target = QByteArray::fromStdString(in.target);
    const qsizetype question = request.target.indexOf('?');
    request.hasQuery = question >= 0;
    request.rawPath = request.hasQuery ? request.target.left(question) : request.target;
    request.rawQuery = request.hasQuery ? request.target.mid(question + 1) : QByteArray();
    request.path = decoded(request.rawPath);
    for (const auto &[name, value] : in.headers)
        request.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    request.body = QByteArray::fromStdString(in.body);

    {
        std::lock_guard lock(mutex);
        // Logged before authorization and routing, so requests() also lists requests answered with
        // 401 or 404.
        log.append(request);
    }

    Reply reply = answer(request);
    // A reply's own delay wins; only a zero delay is replaced by the service-wide default.
    if (reply.delay.count() == 0) {
        std::lock_guard lock(mutex);
        reply.delay = defaultDelay;
    }

    // The answer is ready before the wait, so it leaves when the delay ends rather than after
    // the copying.
    out.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        out.set_header(name.toStdString(), value.toStdString());
    if (reply.dropConnection) {
        const std::string body = reply.body.toStdString();
        out.set_content_provider(body.size(), reply.contentType.toStdString(),
                                 [body](size_t, size_t, httplib::DataSink &sink) {
                                     // The provider declares the full length, writes half the
                                     // bytes and returns false, so the client sees the connection
                                     // end before the promised body is complete.
                                     sink.write(body.data(), body.size() / 2);
                                     return false;
                                 });
    } else if (!reply.body.isEmpty() || !reply.contentType.isEmpty()) {
        out.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    }
    // Waits until arrival plus delay, so time spent in the handler counts toward the delay: a 100
    // ms delay with a 30 ms handler waits about 70 ms more.
    if (reply.delay.count() > 0)
        waitUntil(request.arrivedAt + reply.delay);
}

FakeService::Reply FakeService::Shared::answer(const Request &request)
{
    Handler handler;
    {
        std::lock_guard lock(mutex);
        if (requiredKey) {
            // The bearer Authorization header and X-API-Key must both carry the key; either one
            // missing or wrong gives 401.
            const bool authorised = request.header("Authorization") == bearer(*requiredKey)
                && request.header("X-API-Key") == requiredKey->toUtf8();
            if (!authorised)
                return Reply::json(R"({"error": "unauthorized"})", 401);
        }
        // The handler is copied out so it runs after the lock is released; a handler may then call
        // FakeService methods that lock the same non-recursive mutex.
        handler = routes.value(routeKey(request.method, request.rawPath));
        // With no route and no account the reply is 404; with an account, unrouted requests fall
        // through to FakeAccount.
        if (!handler && !hasAccount)
            return Reply::json(R"({"error": "not found"})", 404);
    }
    if (handler)
        return handler(request);
    return accountAnswer(request);
}

FakeService::Reply FakeService::Shared::accountAnswer(const Request &request)
{
    std::lock_guard lock(mutex);
    // FakeAccount edits the account in place, so the whole call holds the lock and test-thread
    // reads never see a half-applied change.
    return FakeAccount::answer(account, request);
}
