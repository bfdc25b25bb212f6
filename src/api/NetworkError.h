#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <exception>

// A request that failed below HTTP: no answer, a lost connection, a time-out, a refused redirect
// or certificate, or an answer too large to take. Its description never holds the API key.
class NetworkError : public std::exception
{
public:
    enum class Kind {
        // The idle or whole-request limit ran out.
        TimedOut,
        // No route to the service: host not found, connection refused or lost, no network.
        Offline,
        // A redirect that would have carried the key to another origin was not followed.
        InsecureRedirect,
        // The server kept redirecting within its own origin past the limit (a redirect loop).
        TooManyRedirects,
        // The server's certificate could not be verified, or the TLS handshake failed.
        Tls,
        // The answer was larger than the client accepts.
        ResponseTooLarge,
        Other,
    };

    NetworkError(Kind kind, QNetworkReply::NetworkError code, QString detail = {});

    // Classifies a failed reply; `timedOut` and `tooLarge` say why the client aborted it.
    static NetworkError fromReply(QNetworkReply::NetworkError code, const QString &errorString,
                                  bool timedOut, bool tooLarge);

    Kind kind() const { return m_kind; }
    QNetworkReply::NetworkError code() const { return m_code; }
    bool isTimeout() const { return m_kind == Kind::TimedOut; }
    bool isOffline() const { return m_kind == Kind::Offline; }
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QNetworkReply::NetworkError m_code;
    QString m_description;
    QByteArray m_what;
};
