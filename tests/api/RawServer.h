#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A bare TCP server on 127.0.0.1 for what an HTTP library will not do: stay silent, trickle a
// body byte by byte, answer with an unusual status line, send an answer in pieces with pauses
// between them, and show the raw request bytes.
class RawServer : public QObject
{
public:
    enum class Mode { Silent, Trickle, Answer, Pieces };

    explicit RawServer(Mode mode, QByteArray answer = {})
        : m_mode(mode)
        , m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl origin() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }

    // In Pieces mode: the answer goes out `size` bytes at a time, 5 ms apart, and the connection
    // closes after the last piece.
    void setPieceSize(qsizetype size) { m_pieceSize = size; }

    // Everything received so far, all connections together.
    QByteArray received() const { return m_received; }

private:
    void serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            m_received += socket->readAll();
            if (!m_received.contains("\r\n\r\n") || m_answered)
                return;
            m_answered = true;
            if (m_mode == Mode::Answer) {
                socket->write(m_answer);
                socket->disconnectFromHost();
            } else if (m_mode == Mode::Trickle) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
                auto *drip = new QTimer(socket);
                connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                drip->start(30);
            } else if (m_mode == Mode::Pieces) {
                auto *pace = new QTimer(socket);
                connect(pace, &QTimer::timeout, socket, [this, socket, pace, sent = qsizetype(0)]() mutable {
                    socket->write(m_answer.mid(sent, m_pieceSize));
                    sent += m_pieceSize;
                    if (sent >= m_answer.size()) {
                        pace->stop();
                        socket->disconnectFromHost();
                    }
                });
                pace->start(5);
            }
        });
    }

    Mode m_mode;
    QByteArray m_answer;
    qsizetype m_pieceSize = 1;
    QTcpServer m_server;
    QByteArray m_received;
    bool m_answered = false;
};
