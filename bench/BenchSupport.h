#pragma once

#include "FakeService.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

// What the view benchmarks share: a list answer as the service sends it, the two clocks they read
// (wall time, and the main thread's processor time, which a loaded machine inflates less), and
// texts of a given length made of a repeated unit, and this process's memory.
namespace BenchSupport {

// Uncompressed: the fake's compression is the server's time, not the app's.
inline FakeService::Reply answer(const QJsonValue& data)
{
    FakeService::Reply reply = FakeService::Reply::json(QJsonObject{{"data", data}});
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

template<typename T>
QCoro::Task<> runToEnd(QCoro::Task<T> task, bool* done, QEventLoop* loop)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
    *done = true;
    loop->quit();
}

// Wall time of one request through the client alone, from sending to its answer read and decoded,
// however it ends: what a view adds to its load is measured against it. `send` starts the request
// and returns its task.
template<typename Send>
double requestAloneMs(Send send)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    bool done = false;
    runToEnd(send(), &done, &loop);
    if (!done)
        loop.exec();
    return msSince(timer);
}

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A kind of text a scaling benchmark measures: its name, and a text of it of a given length.
struct Family
{
    const char* name;
    std::function<QString(qsizetype)> make;
};

// `head`, then `unit(k)` repeated, k counting from 0, until the text is `size` characters long.
inline QString repeated(qsizetype size, const std::function<QString(int)>& unit, const QString& head = QString())
{
    QString text = head;
    text.reserve(size + 4096);
    for (int k = 0; text.size() < size; ++k)
        text += unit(k);
    text.truncate(size);
    return text;
}

// `unit` repeated until the text is `size` characters long.
inline QString repeated(qsizetype size, const QString& unit)
{
    return unit.repeated(size / unit.size() + 1).first(size);
}

// A figure of this process from /proc/self/status ("VmRSS:" now, "VmHWM:" its peak), in MiB.
inline double memoryMiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    // A /proc file has no size, so it is read whole rather than line by line up to its "end".
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).simplified().split(' ').constFirst().toDouble() / 1024.0; // kB
    }
    return 0.0;
}

// Starts the peak ("VmHWM:") over from the resident size now; false where the system does not let it.
inline bool resetPeakMemory()
{
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

} // namespace BenchSupport
