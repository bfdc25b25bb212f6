/*
 * Runs the fake service as a child copy of this program and talks to it one line at a time. The
 * child starts with "--serve" and prints its origin line, which start reads and keeps. Each call
 * to ask then writes one request line and reads one answer line. stop closes the child's input,
 * which ends serve's read loop, and reports whether the child exited cleanly. The destructor calls
 * stop; after the first call, m_stopped makes later calls only report the status.
 */
#include "ServiceProcess.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

ServiceProcess::~ServiceProcess()
{
    stop();
}

bool ServiceProcess::start(const QStringList &arguments)
{
    // The child's stderr goes straight to ours, so its stdout carries only the origin and the
    // answers.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--serve")} + arguments);
    if (!m_process.waitForStarted())
        return false;
    // A partial line keeps waiting. Each wait has its own 60-second limit, so the total wait has
    // no bound while data keeps trickling in.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(60'000))
            return false;
    }
    m_origin = QUrl::fromEncoded(m_process.readLine().trimmed());
    return m_origin.isValid();
}

QByteArray ServiceProcess::ask(const QByteArray &line)
{
    m_process.write(line + '\n');
    if (!m_process.waitForBytesWritten(60'000))
        return {};
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(60'000))
            return {};
    }
    return m_process.readLine().trimmed();
}

bool ServiceProcess::stop()
{
    if (!m_stopped) {
        m_stopped = true;
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            // The child gets 30 seconds to finish after its input closes. After a kill its exit
            // status is CrashExit, so stop returns false.
            if (!m_process.waitForFinished(30'000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void ServiceProcess::serve(const QUrl &origin, const std::function<QByteArray(const QByteArray &)> &answer)
{
    std::printf("%s\n", origin.toEncoded().constData());
    // Without the flush, a piped stdout could hold the origin back and leave start waiting.
    std::fflush(stdout);
    std::string line;
    // Bytes after the last newline never get an answer.
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c != '\n') {
            line.push_back(char(c));
            continue;
        }
        const QByteArray reply = answer(QByteArray::fromStdString(line));
        std::printf("%s\n", reply.constData());
        std::fflush(stdout);
        line.clear();
    }
}
