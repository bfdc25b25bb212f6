#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// A small HTTP server on a loopback address and an ephemeral port, for tests of code that fetches
// something other than the service (the update feed). Handlers run on the server's thread.
class LoopbackHttpServer
{
public:
    struct Seen
    {
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool hasHeader(const QByteArray &name) const;
    };
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    explicit LoopbackHttpServer(const QString &host = QStringLiteral("127.0.0.1"));
    ~LoopbackHttpServer();

    void get(const QString &path, Handler handler);
    QUrl url(const QString &path) const;
    QList<Seen> requests() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    QString m_host;
    int m_port = 0;
    mutable QMutex m_mutex;
    QList<Seen> m_requests;
};
