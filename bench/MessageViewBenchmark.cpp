// The message view of an incident or a maintenance, opened the way the detail screens show it: in
// a vertical scroll view 600 pixels wide. For each message: the time from the source to the view
// built, laid out and its visible part painted (median of several runs), and the memory the view
// added while it is open (the heap in use, measured around one run). The time is the main thread's
// CPU time, which is where the view is built and laid out: on a machine shared with other work,
// waiting for a core is not counted. Messages: a short one, a
// 56 KB post-mortem (a heading, 150 paragraphs with emphasis, code and links, a 150-row table of 5
// columns), a 4.5 KB table whose header is 1,500 columns wide over 1,500 one-cell rows, and 400,000
// "*", "x", 400,000 "*". Targets: the post-mortem under 100 ms; each hostile one under 100 ms and
// 150 MiB.
#include "BenchSupport.h"
#include "HeapStatistics.h"
#include "ShownMessage.h"

#include <QApplication>
#include <QFile>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int runs = 5;

QString message(const char* name)
{
    QFile file(QStringLiteral(SENTREL_MESSAGES_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "message view benchmark: cannot read %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    return QString::fromUtf8(file.readAll());
}

struct Run
{
    double ms = 0;
    std::optional<double> mib;
};

Run open(const QString& source)
{
    QApplication::processEvents();
    const std::optional<double> before = HeapStatistics::inUseMiB();
    const double started = threadCpuMs();
    const ShownMessage shown(source);
    Run run;
    run.ms = threadCpuMs() - started;
    if (const std::optional<double> after = HeapStatistics::inUseMiB(); after && before)
        run.mib = *after - *before;
    return run;
}

void measure(const char* name, const QString& source)
{
    open(source); // warm-up: fonts and caches
    std::vector<double> times;
    std::optional<double> mib;
    for (int i = 0; i < runs; ++i) {
        const Run run = open(source);
        times.push_back(run.ms);
        if (run.mib)
            mib = std::max(mib.value_or(0.0), *run.mib);
    }
    std::sort(times.begin(), times.end());
    if (mib)
        std::printf("message view %s: %.1f ms, %.1f MiB\n", name, times[times.size() / 2], *mib);
    else
        std::printf("message view %s: %.1f ms (memory not measured without jemalloc)\n", name,
                    times[times.size() / 2]);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    measure("short", QStringLiteral("We are investigating **elevated error rates** on the checkout API.\n\n"
                                    "- Payments are affected\n- Search is not\n\nNext update in 30 minutes."));
    measure("post-mortem 56 KB", message("post-mortem"));
    measure("wide table", message("wide-table"));
    measure("nested emphasis", message("nested-emphasis"));
    return 0;
}
