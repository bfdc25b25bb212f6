// How the inline reader's own cost grows with a text's length, for the shapes of text that make an
// inline reader work hardest: delimiters that nest as deep as the text is long, that never close,
// that close without an opener, or that fall foul of the rule of three; brackets that never close
// or never open, links that never end, nested brackets; backtick runs of every length; character
// references, escapes and autolinks side by side; and ordinary prose with its spans. Each text is
// read at 100 KB, 1 MB and 2 MB (InlineMarkdown::parseText alone, the main thread's CPU time,
// median of a few reads), with the most memory the read had in use at once at 2 MB, what it gives
// back included (from jemalloc's figures; nothing without it). Targets: 2 MB at most 2.5 times
// 1 MB, every 1 MB text under 100 ms, and at most 32 bytes in use for each character read.
#include "BenchSupport.h"
#include "HeapStatistics.h"
#include "InlineMarkdown.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace BenchSupport;

namespace {

// `open`, then `middle`, then `close` repeated as often as `open` (the whole `size` long): spans
// nested as deep as the text allows.
QString nested(qsizetype size, const QString& open, const QString& middle, const QString& close)
{
    const qsizetype depth = qMax<qsizetype>(1, (size - middle.size()) / (open.size() + close.size()));
    return open.repeated(depth) + middle + close.repeated(depth);
}

const std::vector<Family>& families()
{
    static const std::vector<Family> all{
        {"prose with spans",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return QStringLiteral("The `api-v%1` gateway in **prod** returned errors for %2%% of requests; "
                                       "on-call followed the [runbook](https://runbooks.example.com/api/%1) and "
                                       "*drained* the pool &amp; <ops@example.com> \\*recovered\\*. ")
                     .arg(k % 7)
                     .arg(k % 13);
             });
         }},
        {"deep nested emphasis", [](qsizetype n) { return nested(n, "*_", "x", "_*"); }},
        {"deep nested strong emphasis", [](qsizetype n) { return nested(n, "**__", "x", "__**"); }},
        {"nested emphasis between words", [](qsizetype n) { return nested(n, "*a _b ", "x", " b_ a*"); }},
        {"alternating delimiters", [](qsizetype n) { return repeated(n, QStringLiteral("*_")); }},
        {"delimiters that never close", [](qsizetype n) { return repeated(n, QStringLiteral("_a *b ")); }},
        {"delimiters that never open", [](qsizetype n) { return repeated(n, QStringLiteral("a_ b* ")); }},
        {"openers and closers of the rule of three",
         [](qsizetype n) { return repeated(n, [](int k) { return k % 2 ? QStringLiteral("c* ") : QStringLiteral("a**b "); }); }},
        {"mismatched openers and closers", [](qsizetype n) { return repeated(n, QStringLiteral("*a_ ")); }},
        {"strikethrough runs", [](qsizetype n) { return repeated(n, QStringLiteral("~~a ~b~~~ ")); }},
        {"e-mail autolinks", [](qsizetype n) { return repeated(n, QStringLiteral("<a@b>")); }},
        {"e-mail autolinks apart", [](qsizetype n) { return repeated(n, QStringLiteral("<a@b> ")); }},
        {"different autolinks",
         [](qsizetype n) { return repeated(n, [](int k) { return QStringLiteral("<https://h%1.example.com/p>").arg(k); }); }},
        {"angle brackets that never close", [](qsizetype n) { return repeated(n, QStringLiteral("<a@b ")); }},
        {"brackets that never close", [](qsizetype n) { return repeated(n, QStringLiteral("[a ")); }},
        {"brackets that never open", [](qsizetype n) { return repeated(n, QStringLiteral("a] ")); }},
        {"nested brackets", [](qsizetype n) { return nested(n, "[", "a", "]"); }},
        {"nested links", [](qsizetype n) { return nested(n, "[", "a", "](b)"); }},
        {"links that never end", [](qsizetype n) { return repeated(n, QStringLiteral("[a](b ")); }},
        {"link openers and emphasis closers", [](qsizetype n) { return repeated(n, QStringLiteral("[ a_")); }},
        {"images", [](qsizetype n) { return repeated(n, QStringLiteral("![*a*](b.png) ")); }},
        {"links with styled text",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QStringLiteral("[the **%1** `x`](https://e.com/%1) ").arg(k); });
         }},
        {"backtick runs of growing length",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QString(1 + k, u'`') + QStringLiteral("a"); });
         }},
        {"backtick runs of every length apart",
         [](qsizetype n) { return repeated(n, [](int k) { return QString(1 + k % 64, u'`') + QStringLiteral(" a "); }); }},
        {"code spans", [](qsizetype n) { return repeated(n, QStringLiteral("`a` ")); }},
        {"character references",
         [](qsizetype n) { return repeated(n, QStringLiteral("&amp;&#169;&#x2603;&copy;")); }},
        {"references that are not",
         [](qsizetype n) { return repeated(n, QStringLiteral("&bogus;&a&#;&#x;&")); }},
        {"ampersands before letters", [](qsizetype n) { return repeated(n, QStringLiteral("&a")); }},
        {"escapes", [](qsizetype n) { return repeated(n, QStringLiteral("\\*\\[\\`\\\\\\<\\_x")); }},
        {"backslashes", [](qsizetype n) { return repeated(n, QStringLiteral("\\")); }},
    };
    return all;
}

struct Read
{
    double ms = 0;
    std::optional<double> peakMiB;
};

Read read(const QString& text)
{
    HeapStatistics::resetThreadPeak();
    const double started = threadCpuMs();
    {
        const InlineText parsed = InlineMarkdown::parseText(text);
        (void)parsed;
    }
    Read result;
    result.ms = threadCpuMs() - started;
    result.peakMiB = HeapStatistics::threadPeakMiB();
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList only = app.arguments().mid(1);
    (void)read(families().front().make(100000)); // warm-up
    for (const Family& family : families()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(family.name)))
            continue;
        std::printf("inline reader %s:", family.name);
        double oneMB = 0;
        double twoMB = 0;
        std::optional<double> peak;
        for (const qsizetype size : {100000, 1000000, 2000000}) {
            const QString text = family.make(size);
            std::vector<double> times;
            const int runs = size > 100000 ? 3 : 5;
            for (int r = 0; r < runs; ++r) {
                const Read one = read(text);
                times.push_back(one.ms);
                if (size == 2000000 && one.peakMiB)
                    peak = qMax(peak.value_or(0.0), *one.peakMiB);
            }
            const double ms = median(times);
            if (size == 1000000)
                oneMB = ms;
            else if (size == 2000000)
                twoMB = ms;
            std::printf(" %s %.1f ms,", size == 100000 ? "100 KB" : size == 1000000 ? "1 MB" : "2 MB", ms);
        }
        std::printf(" 2 MB / 1 MB %.2f", oneMB > 0 ? twoMB / oneMB : 0.0);
        if (peak)
            std::printf(", at most %.1f MiB in use at 2 MB (%.0f bytes a character)", *peak, *peak * 1048576.0 / 2e6);
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
