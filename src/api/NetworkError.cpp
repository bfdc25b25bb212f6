/*
 * Builds a network failure's kind and user text from the reply's error code and the client's own
 * abort flags. fromReply picks the kind, letting the client's flags override the code, and the
 * constructor turns kind and code into a fixed sentence. Only the Other kind appends the network
 * layer's error string; every other kind drops it. The UTF-8 copy for what() is made once in the
 * constructor, so the returned pointer lasts as long as the error.
 */
#include "NetworkError.h"

namespace {

// Codes not listed here fall to Other, including OperationCanceledError, which fromReply handles
// before it gets this far.
NetworkError::Kind kindOf(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::TimeoutError:
        return NetworkError::Kind::TimedOut;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return NetworkError::Kind::Offline;
    case QNetworkReply::InsecureRedirectError:
        return NetworkError::Kind::InsecureRedirect;
    case QNetworkReply::TooManyRedirectsError:
        return NetworkError::Kind::TooManyRedirects;
    case QNetworkReply::SslHandshakeFailedError:
        return NetworkError::Kind::Tls;
    default:
        return NetworkError::Kind::Other;
    }
}

// Only reached for Offline kinds; temporary failures, failed sessions and unknown network errors
// share the generic sentence.
QString offlineText(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The server could not be found.");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The server refused the connection.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The connection to the server was lost.");
    default:
        return QStringLiteral("The network is unavailable.");
    }
}

QString describe(NetworkError::Kind kind, QNetworkReply::NetworkError code, const QString &detail)
{
    switch (kind) {
    case NetworkError::Kind::TimedOut:
        return QStringLiteral("The request timed out.");
    case NetworkError::Kind::Offline:
        return offlineText(code);
    case NetworkError::Kind::InsecureRedirect:
        return QStringLiteral("The server redirected the request to another address; "
                              "it was not followed.");
    case NetworkError::Kind::TooManyRedirects:
        return QStringLiteral("The server redirected the request too many times.");
    case NetworkError::Kind::Tls:
        return QStringLiteral("A secure connection to the server could not be made.");
    case NetworkError::Kind::ResponseTooLarge:
        return QStringLiteral("The server's response was too large.");
    case NetworkError::Kind::Other:
        break;
    }
    // Other only: for example, detail "Connection reset" gives "A network error occurred:
    // Connection reset".
    if (detail.isEmpty())
        return QStringLiteral("A network error occurred.");
    return QStringLiteral("A network error occurred: %1").arg(detail);
}

} // namespace

NetworkError::NetworkError(Kind kind, QNetworkReply::NetworkError code, QString detail)
    : m_kind(kind)
    , m_code(code)
    , m_description(describe(kind, code, detail))
    , m_what(m_description.toUtf8())
{
}

NetworkError NetworkError::fromReply(QNetworkReply::NetworkError code, const QString &errorString,
                                     bool timedOut, bool tooLarge)
{
    // The flags come before the code because the client's own aborts also report a cancelled code;
    // when both flags are set, the time-out wins.
    if (timedOut)
        return NetworkError(Kind::TimedOut, code);
    if (tooLarge)
        return NetworkError(Kind::ResponseTooLarge, code);
    // The client aborts a reply only for its own limits, so a cancel it did not flag is the
    // network layer's idle limit.
    if (code == QNetworkReply::OperationCanceledError)
        return NetworkError(Kind::TimedOut, code);
    return NetworkError(kindOf(code), code, errorString);
}
