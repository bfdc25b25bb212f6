#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <functional>

// The fake service in a process of its own: this program started again with "--serve", so the
// memory a benchmark measures is the client's alone (the fake's answers and its request log live
// in the other process). The child prints the origin it listens on, then answers each line it
// reads with one line, until its standard input closes.
class ServiceProcess
{
public:
    ServiceProcess() = default;
    // Stops the child, if it still runs.
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    // Starts the child with "--serve" and `arguments`; false when it did not announce its origin.
    bool start(const QStringList &arguments = {});
    QUrl origin() const { return m_origin; }

    // Sends one line (without its newline) and returns the child's one-line answer; empty when
    // the child is gone.
    QByteArray ask(const QByteArray &line);

    // Closes the child's input and waits for it to end: true when it ended well.
    bool stop();

    // The child's side: announces `origin` and answers each line read with `answer(line)`; returns
    // once the input is closed.
    static void serve(const QUrl &origin, const std::function<QByteArray(const QByteArray &)> &answer);

private:
    QProcess m_process;
    QUrl m_origin;
    bool m_stopped = false;
};
