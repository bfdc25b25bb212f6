/*
 * Runs an httplib server on its own thread, bound at construction to a free port on the given host
 * so url() can build addresses at once. Its logger copies each request's path and headers into a
 * list under a mutex, and requests() hands tests a copy of that list from their own thread.
 */
#include "LoopbackHttpServer.h"

#include <httplib.h>

bool LoopbackHttpServer::Seen::hasHeader(const QByteArray &name) const
{
    for (const auto &header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

LoopbackHttpServer::LoopbackHttpServer(const QString &host) : m_server(std::make_unique<httplib::Server>()), m_host(host)
{
    // The logger runs on the server's thread, so it writes m_requests only while holding m_mutex,
    // the same lock requests() takes.
    m_server->set_logger([this](const httplib::Request &request, const httplib::Response &) {
        Seen seen;
        seen.path = QByteArray::fromStdString(request.path);
        for (const auto &[name, value] : request.headers)
            seen.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
        QMutexLocker lock(&m_mutex);
        m_requests.append(seen);
    });
    m_port = m_server->bind_to_any_port(host.toStdString());
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // stop() makes listen_after_bind return on the server thread; without it, join would block for
    // ever.
    m_server->stop();
    m_thread.join();
}

void LoopbackHttpServer::get(const QString &path, Handler handler)
{
    m_server->Get(path.toStdString(), std::move(handler));
}

QUrl LoopbackHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://%1:%2%3").arg(m_host).arg(m_port).arg(path));
}

QList<LoopbackHttpServer::Seen> LoopbackHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}
