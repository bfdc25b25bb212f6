/*
 * Drives one refresh to its end: a wrapping coroutine awaits the refresh task, then sets the flag
 * and quits the loop that `runRefresh` blocks in.
 */
#include "RefreshHarness.h"

#include "AppStateManager.h"
#include "BenchSupport.h"

#include <QEventLoop>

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
    // If the refresh finished before returning, the quit has already happened, so `exec` is
    // skipped.
    if (!done)
        loop.exec();
}

double memoryMiB(const QByteArray &field)
{
    return BenchSupport::memoryMiB(field);
}

} // namespace RefreshHarness
