#include "StatusPageAPI.h"

#include "KeychainHelper.h"
#include "NetworkError.h"
#include "URLEncoding.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Appends what has arrived so far to `body`.
void takeAvailable(QNetworkReply *reply, QByteArray &body)
{
    for (qint64 available = reply->bytesAvailable(); available > 0; available = reply->bytesAvailable()) {
        const qsizetype size = body.size();
        body.resize(size + available);
        const qint64 read = reply->read(body.data() + size, available);
        body.truncate(size + std::max<qint64>(read, 0));
        if (read <= 0)
            break;
    }
}

// The whole body, with room behind its bytes for the answer parser, which then parses them where
// they lie instead of copying them.
QByteArray finishedBody(QNetworkReply *reply, QByteArray body)
{
    takeAvailable(reply, body);
    const qsizetype size = body.size();
    body.resize(size + JsonParser::padding);
    std::fill(body.begin() + size, body.end(), ' ');
    body.truncate(size);
    return body;
}

bool hasControlCharacters(const QString &key)
{
    for (const QChar c : key) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// The key travels only over HTTPS; plain HTTP is for a stand-in service on this machine.
bool mayCarryTheKey(const QUrl &origin)
{
    if (!origin.isValid() || origin.host().isEmpty())
        return false;
    if (origin.scheme() == QLatin1String("https"))
        return true;
    const bool loopback = QHostAddress(origin.host()).isLoopback()
        || origin.host() == QLatin1String("localhost");
    return origin.scheme() == QLatin1String("http") && loopback;
}

QUrl withPath(QUrl origin, const QString &path)
{
    origin.setPath(path);
    origin.setQuery(QString());
    origin.setFragment(QString());
    return origin;
}

// Why the client cut a reply short; read after the reply has finished.
struct ReplyLimits
{
    bool timedOut = false;
    bool tooLarge = false;
    bool cancelled = false;
};

NetworkError cancelledError()
{
    return NetworkError(NetworkError::Kind::Other, QNetworkReply::OperationCanceledError,
                        QStringLiteral("The request was cancelled."));
}

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// What a request still in flight ends with when its client goes away.
NetworkError clientClosed()
{
    return NetworkError(NetworkError::Kind::Other, QNetworkReply::OperationCanceledError,
                        QStringLiteral("The request was cancelled."));
}

} // namespace

StatusPageAPI::StatusPageAPI(QUrl origin, APIKeyStore *store, QObject *parent)
    : QObject(parent)
    , m_origin(std::move(origin))
    , m_baseURL(withPath(m_origin, QStringLiteral("/user/api/v1")))
    , m_featureBaseURL(withPath(m_origin, QStringLiteral("/user/api")))
    , m_store(store)
    , m_network(new QNetworkAccessManager(this))
{
    // What was read with one key is not the next key's: resolving after an account switch must
    // not send the old account's state id.
    if (store)
        connect(store, &APIKeyStore::keyChanged, this, &StatusPageAPI::dropKeyBoundState);
}

StatusPageAPI::~StatusPageAPI()
{
    // The manager deletes its replies unfinished, which would leave every coroutine awaiting one
    // suspended for good. Ending them here resumes each awaiter with an error it already handles,
    // while this client is still whole; nothing new is sent from now on.
    m_closing = true;
    const auto inFlight = m_network->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (const QPointer<QNetworkReply> reply : inFlight) {
        if (reply && reply->isRunning())
            reply->abort();
    }
}

APIKeyStore *StatusPageAPI::keyStore() const
{
    return m_store;
}

void StatusPageAPI::setLimits(Limits limits)
{
    m_limits = limits;
}

StatusPageAPI::Limits StatusPageAPI::limits() const
{
    return m_limits;
}

QUrl StatusPageAPI::baseURL() const
{
    return m_baseURL;
}

QUrl StatusPageAPI::featureBaseURL() const
{
    return m_featureBaseURL;
}

void StatusPageAPI::dropKeyBoundState()
{
    m_cachedIncidentStates.reset();
    ++m_keyGeneration;
}

QUrl StatusPageAPI::urlFor(const Endpoint &endpoint) const
{
    if (!mayCarryTheKey(m_origin))
        throw APIError::invalidURL();
    QByteArray text = (endpoint.featureBase ? m_featureBaseURL : m_baseURL).toEncoded();
    for (const QString &segment : endpoint.segments) {
        // An empty or dot segment would address another resource than the one named.
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            throw APIError::invalidURL();
        text += '/' + URLEncoding::pathSegment(segment);
    }
    if (endpoint.query)
        text += '?' + *endpoint.query;
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid())
        throw APIError::invalidURL();
    return url;
}

QNetworkRequest StatusPageAPI::keyedRequest(const QUrl &url, const QString &key) const
{
    if (hasControlCharacters(key))
        throw APIError::unsafeAPIKey();
    QNetworkRequest request(url);
    // The key may go only where it was meant to go.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(int(m_limits.idleTimeout.count()));
    const QByteArray keyBytes = key.toUtf8();
    request.setRawHeader("Authorization", "Bearer " + keyBytes);
    request.setRawHeader("X-API-Key", keyBytes);
    return request;
}

QCoro::Task<QByteArray> StatusPageAPI::send(QByteArray method, QUrl url,
                                            std::optional<QByteArray> body)
{
    // Taken before the first wait: the guard that set it lives only while the operation starts.
    const QPointer<RequestScope> scope = m_scope;
    const bool scoped = !scope.isNull();
    if (scoped && scope->isAborted())
        throw cancelledError();
    if (!m_store)
        throw APIError::missingAPIKey();
    const QPointer<StatusPageAPI> self(this);
    const std::optional<QString> key = co_await m_store->load();
    // The client may have gone while the store was reading.
    if (!self || m_closing)
        throw clientClosed();
    if (scoped && (!scope || scope->isAborted()))
        throw cancelledError();
    if (!key || key->isEmpty())
        throw APIError::missingAPIKey();
    co_return co_await exchange(keyedRequest(url, *key), std::move(method), std::move(body), scope);
}

QCoro::Task<QByteArray> StatusPageAPI::exchange(QNetworkRequest request, QByteArray method,
                                                std::optional<QByteArray> body,
                                                QPointer<RequestScope> scope)
{
    if (m_closing)
        throw clientClosed();
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));

    QNetworkReply *sent = nullptr;
    if (method == "GET" && !body)
        sent = m_network->get(request);
    else if (method == "DELETE" && !body)
        sent = m_network->deleteResource(request);
    else
        // With an empty array (not a null one) a bodiless POST still says Content-Length: 0.
        sent = m_network->sendCustomRequest(request, method, body.value_or(QByteArray("")));
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(sent);

    const auto limits = std::make_shared<ReplyLimits>();
    const qint64 maxBytes = m_limits.maxBodyBytes;
    auto *deadline = new QTimer(sent);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, sent, [sent, limits] {
        limits->timedOut = true;
        sent->abort();
    });
    deadline->start(m_limits.requestTimeout);
    if (scope) {
        connect(scope, &RequestScope::aborted, sent, [sent, limits] {
            limits->cancelled = true;
            sent->abort();
        });
    }
    // The body is taken as it arrives, while the rest is still on its way, rather than copied
    // whole after the last byte.
    const auto arrived = std::make_shared<QByteArray>();
    connect(sent, &QNetworkReply::metaDataChanged, sent, [sent, limits, maxBytes, arrived] {
        const QVariant length = sent->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) {
            limits->tooLarge = true;
            sent->abort();
        } else if (length.isValid() && length.toLongLong() > 0) {
            arrived->reserve(qsizetype(length.toLongLong()) + JsonParser::padding);
        }
    });
    connect(sent, &QNetworkReply::readyRead, sent, [sent, arrived] { takeAvailable(sent, *arrived); });
    connect(sent, &QNetworkReply::downloadProgress, sent,
            [sent, limits, maxBytes](qint64 received, qint64) {
                if (received > maxBytes && !limits->tooLarge) {
                    limits->tooLarge = true;
                    sent->abort();
                }
            });

    co_await sent;
    deadline->stop();
    // A reply finishes only while its manager, and so this client, exists; the destructor aborts
    // the ones still running.
    if (m_closing)
        throw clientClosed();
    if (limits->cancelled)
        throw cancelledError();

    const QNetworkReply::NetworkError error = sent->error();
    // Both end on a redirect answer, whose status is not the service's verdict on the request.
    if (error == QNetworkReply::InsecureRedirectError)
        throw NetworkError(NetworkError::Kind::InsecureRedirect, error);
    if (error == QNetworkReply::TooManyRedirectsError)
        throw NetworkError(NetworkError::Kind::TooManyRedirects, error);
    const QVariant status = sent->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !limits->timedOut && !limits->tooLarge) {
        const int code = status.toInt();
        if (code < 200 || code > 299)
            throw APIError::httpStatus(code);
    }
    if (error != QNetworkReply::NoError || limits->timedOut || limits->tooLarge)
        throw NetworkError::fromReply(error, sent->errorString(), limits->timedOut,
                                      limits->tooLarge);
    if (!status.isValid())
        throw APIError::invalidResponse();
    QByteArray received = finishedBody(sent, std::move(*arrived));
    if (received.size() > maxBytes)
        throw NetworkError(NetworkError::Kind::ResponseTooLarge, QNetworkReply::NoError);
    co_return received;
}

QCoro::Task<QByteArray> StatusPageAPI::requestData(QString path, bool useFeatureBase)
{
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (!mayCarryTheKey(m_origin))
        throw APIError::invalidURL();
    const QUrl base = useFeatureBase ? m_featureBaseURL : m_baseURL;
    QUrl url;
    if (path.contains(QLatin1Char('?'))) {
        url = QUrl(QString::fromUtf8(base.toEncoded()) + QLatin1Char('/') + path, QUrl::StrictMode);
        if (!url.isValid())
            throw APIError::invalidURL();
    } else {
        QByteArray text = base.toEncoded();
        for (const QString &segment : path.split(QLatin1Char('/')))
            text += '/' + URLEncoding::pathSegment(segment);
        url = QUrl::fromEncoded(text, QUrl::StrictMode);
    }
    co_return co_await send(QByteArrayLiteral("GET"), url, std::nullopt);
}

QCoro::Task<void> StatusPageAPI::validateAPIKey(QString key)
{
    const QUrl url = urlFor(Endpoint{false, {QStringLiteral("status-pages")}, std::nullopt});
    co_await exchange(keyedRequest(url, key), QByteArrayLiteral("GET"), std::nullopt);
}

StatusPageAPI::ScopeGuard::ScopeGuard(StatusPageAPI *api, RequestScope *scope)
    : m_api(api), m_previous(api ? api->m_scope : nullptr)
{
    if (api)
        api->m_scope = scope;
}

StatusPageAPI::ScopeGuard::~ScopeGuard()
{
    if (m_api)
        m_api->m_scope = m_previous;
}

StatusPageAPI *StatusPageAPI::shared()
{
    // A weak pointer, not an object: the client itself belongs to the application object.
    static QPointer<StatusPageAPI> instance;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    Q_ASSERT(QThread::currentThread() == app->thread());
    if (!instance) {
        auto *store = new KeychainHelper();
        instance = new StatusPageAPI(QUrl(QStringLiteral(SENTREL_SERVICE_ORIGIN)), store, app);
        store->setParent(instance);
    }
    return instance;
}
