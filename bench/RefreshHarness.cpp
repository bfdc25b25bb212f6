#include "RefreshHarness.h"

#include "AppStateManager.h"

#include <QEventLoop>
#include <QFile>

namespace RefreshHarness {

namespace {

QCoro::Task<> signalWhenDone(QCoro::Task<> task, bool *done, QEventLoop *loop)
{
    co_await std::move(task);
    *done = true;
    loop->quit();
}

} // namespace

void runRefresh(AppStateManager &state)
{
    QEventLoop loop;
    bool done = false;
    signalWhenDone(state.refresh(), &done, &loop);
    if (!done)
        loop.exec();
}

double memoryMiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    // A /proc file has no size, so it is read whole rather than line by line up to its "end".
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).simplified().split(' ').constFirst().toDouble() / 1024.0; // kB
    }
    return 0.0;
}

} // namespace RefreshHarness
