// How the message view's cost grows with a message's length, for each kind of text a message may
// be made of: realistic prose in one paragraph, a pasted log, autolinks and "<...>" candidates,
// unclosed code spans, emphasis and brackets, links, entities, escapes, tables (and tables of a
// hundred columns, and text between many small tables), lists (and lists of short items), quotes,
// headings, styled single letters, letters under many combining marks, characters that draw
// nothing, many short paragraphs and one long word; and one-letter blocks (paragraphs, quotes,
// headings, lines of one paragraph), where the cost per block is all there is.
// Each family is opened at 10 KB, 100 KB and 1 MB the way the detail screens show a message (in a
// vertical scroll view 600 pixels wide): the main thread's CPU time from the source to the view
// built, laid out and its visible part painted. Targets: every 100 KB case under 100 ms, every
// 1 MB case under 1 s, and 1 MB at most 15 times 100 KB. For the 1 MB message of each family it
// also prints the slowest scroll step (target: under 16 ms) and, at 100 KB, a resize of the window
// (target: under 100 ms). A long message builds what comes into view as it is scrolled to, so the
// line also prints what a jump from the top to the end costs (the scroll bar dragged down): that
// builds everything before the end, a slice per turn of the event loop; it prints the time until
// the end shows and the longest turn meanwhile (how long input may wait).
#include "BenchSupport.h"
#include "MessageTextView.h"
#include "StatusMarkdownContent.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int width = 600;
// A size whose opening takes longer than this is not followed by the larger sizes (a quadratic
// cost would take minutes there).
constexpr double giveUpMs = 3000;

struct Family
{
    const char* name;
    std::function<QString(qsizetype)> make;
};

QString logLine(int k)
{
    static const char* levels[] = {"INFO", "WARN", "ERROR", "DEBUG"};
    return QStringLiteral("2024-03-0%1T14:%2:%3.%4Z %5 [worker-%6] checkout.db pool=checkout-db-%7 "
                          "active=%8/50 wait_ms=%9 path=/var/lib/app/queue_%6.log msg=\"request *timed out* "
                          "after 30s\" trace_id=%10\n")
        .arg(1 + k % 9)
        .arg(k / 60 % 60, 2, 10, QChar(u'0'))
        .arg(k % 60, 2, 10, QChar(u'0'))
        .arg(k % 1000, 3, 10, QChar(u'0'))
        .arg(QLatin1String(levels[k % 4]))
        .arg(k % 17)
        .arg(k % 3)
        .arg(k % 51)
        .arg(k * 7 % 3000)
        .arg(QString::number(quint64(k) * 2654435761u, 16).rightJustified(16, u'0'));
}

const std::vector<Family>& families()
{
    static const QString address = QStringLiteral("https://example.com/") + QString(4096, u'a');
    static const std::vector<Family> all{
        {"prose in one paragraph",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return QStringLiteral("The `api-v%1` gateway in **prod** returned errors for %2%% of requests; "
                                       "on-call followed the [runbook](https://runbooks.example.com/api/%1) and "
                                       "*drained* the pool before it recovered. ")
                     .arg(k % 7)
                     .arg(k % 13);
             });
         }},
        {"pasted log", [](qsizetype n) { return repeated(n, logLine); }},
        {"e-mail autolinks", [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("<a@b> "); }); }},
        {"autolinks and <...> candidates",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return QStringLiteral("<https://h%1.example.com/p> <not a link> <x%1@mail.example.org> <a <b ")
                     .arg(k % 100);
             });
         }},
        {"unclosed code spans", [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("` a "); }); }},
        {"unclosed emphasis", [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("a**b c* "); }); }},
        {"emphasis in an unclosed link",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return k % 256 == 255 ? QStringLiteral("](") + address + u' ' : QStringLiteral("*a* ");
             }, QStringLiteral("["));
         }},
        {"emphasis runs",
         [](qsizetype n) {
             return repeated(n, [](int) { return QStringLiteral("**bold** *it* _under_ ~~gone~~ ***both*** "); });
         }},
        {"unclosed delimiters of every kind",
         [](qsizetype n) {
             return repeated(n, [](int) { return QStringLiteral("*a _b ~~c **d __e `f [g ![h <i &j \\"); });
         }},
        {"links",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return QStringLiteral("[the *status* page %1](https://status.example.com/p/%1 \"title\") ").arg(k);
             });
         }},
        {"entities",
         [](qsizetype n) {
             return repeated(n, [](int) { return QStringLiteral("&amp; &#169; &#x2603; &copy; &bogus; &#; & "); });
         }},
        {"escapes",
         [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("\\* \\[ \\` \\\\ \\< \\_ x "); }); }},
        {"unclosed brackets", [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("[[[["); }); }},
        {"tables",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QStringLiteral("| %1 | **ok** | `x` | [l](https://a.b/%1) |\n").arg(k); },
                             QStringLiteral("| id | state | code | link |\n|---|---|---|---|\n"));
         }},
        {"tables of a hundred columns",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QStringLiteral("| %1 ").arg(k % 10).repeated(100) + QStringLiteral("|\n"); },
                             QStringLiteral("| h ").repeated(100) + QStringLiteral("|\n") + QStringLiteral("|---").repeated(100)
                                 + QStringLiteral("|\n"));
         }},
        {"text and small tables",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return QStringLiteral("Step %1 done.\n\n| check | state |\n|---|---|\n| db | ok |\n\n").arg(k);
             });
         }},
        {"lists",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return k % 2 ? QStringLiteral("- an item with **bold** and `code`\n")
                              : QStringLiteral("%1. a numbered *item*\n").arg(k);
             });
         }},
        {"quotes",
         [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("> a quoted line with *emphasis*\n"); }); }},
        {"headings",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QStringLiteral("%1 Heading number %2\n").arg(QString(1 + k % 6, u'#')).arg(k); });
         }},
        {"short list items",
         [](qsizetype n) { return repeated(n, [](int k) { return QStringLiteral("- item %1\n").arg(k % 100); }); }},
        {"styled letters",
         [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("*a* `b` <c@d> **e**f "); }); }},
        {"many short paragraphs",
         [](qsizetype n) { return repeated(n, [](int k) { return QStringLiteral("Update %1: *still* investigating.\n\n").arg(k); }); }},
        {"letters under many marks",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QStringLiteral("a") + QString(1 + k % 300, QChar(0x301)) + u' '; });
         }},
        {"characters that draw nothing",
         [](qsizetype n) {
             return repeated(n, [](int k) { return k % 500 == 499 ? QStringLiteral(" word ") : QStringLiteral("\u200B\u200E\u2060\u00AD"); });
         }},
        {"one-letter paragraphs", [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("a\n\n"); }); }},
        {"one-letter quotes", [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("> a\n"); }); }},
        {"one-letter headings", [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("# a\n"); }); }},
        {"one-letter lines of one paragraph",
         [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("a\n"); }); }},
        {"mixed scripts in one paragraph",
         [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("\u05D0 a "); }); }},
        {"one long word",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QString::number(quint64(k) * 2654435761u + 12345, 16); });
         }},
    };
    return all;
}

struct Opened
{
    QScrollArea area;
};

double openMs(const QString& source, double* scrollMs = nullptr, double* resizeMs = nullptr, double* jumpMs = nullptr)
{
    QApplication::processEvents();
    const double started = threadCpuMs();
    Opened opened;
    QScrollArea& area = opened.area;
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(width, 800);
    area.setWidget(new StatusMarkdownContent(source));
    area.show();
    QApplication::processEvents();
    const double ms = threadCpuMs() - started;

    if (scrollMs) {
        // A few wheel steps at the start, the middle and the end: the slowest.
        QScrollBar* bar = area.verticalScrollBar();
        if (jumpMs) {
            // Until the end shows (every view built), and the longest the window left input
            // waiting meanwhile.
            const double before = threadCpuMs();
            bar->setValue(bar->maximum());
            const auto built = [&area] {
                const QList<MessageTextView*> views = area.widget()->findChildren<MessageTextView*>();
                return std::all_of(views.cbegin(), views.cend(), [](const MessageTextView* view) { return view->isComplete(); });
            };
            double longest = 0;
            do {
                const double turn = threadCpuMs();
                bar->setValue(bar->maximum());
                QApplication::processEvents();
                longest = std::max(longest, threadCpuMs() - turn);
            } while (!built() && threadCpuMs() - before < 10 * giveUpMs);
            jumpMs[0] = threadCpuMs() - before;
            jumpMs[1] = longest;
            bar->setValue(0);
            QApplication::processEvents();
        }
        double slowest = 0;
        for (const double at : {0.0, 0.5, 0.95}) {
            bar->setValue(int(bar->maximum() * at));
            QApplication::processEvents();
            for (int step = 0; step < 3; ++step) {
                const double before = threadCpuMs();
                bar->setValue(bar->value() + bar->singleStep() * 3);
                area.viewport()->repaint();
                QApplication::processEvents();
                slowest = std::max(slowest, threadCpuMs() - before);
            }
        }
        *scrollMs = slowest;
    }
    if (resizeMs) {
        const double before = threadCpuMs();
        area.resize(width - 120, 800);
        QApplication::processEvents();
        *resizeMs = threadCpuMs() - before;
    }
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList only = app.arguments().mid(1);
    openMs(families().front().make(10000)); // warm-up: fonts and caches
    // For trying an input of one's own: MESSAGE_SCALING_UNIT='<a@b> ' repeats that text as one more family.
    std::vector<Family> all = families();
    static const QString unit = qEnvironmentVariable("MESSAGE_SCALING_UNIT");
    if (!unit.isEmpty())
        all.push_back({"MESSAGE_SCALING_UNIT", [](qsizetype n) { return repeated(n, [](int) { return unit; }); }});
    // And MESSAGE_SCALING_FILE=message.txt opens that file's text (UTF-8), whatever the size asked.
    static QString fileText;
    if (qEnvironmentVariableIsSet("MESSAGE_SCALING_FILE")) {
        QFile file(qEnvironmentVariable("MESSAGE_SCALING_FILE"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        fileText = QString::fromUtf8(file.readAll());
        all.push_back({"MESSAGE_SCALING_FILE", [](qsizetype) { return fileText; }});
    }
    for (const Family& family : all) {
        if (!only.isEmpty() && !only.contains(QLatin1String(family.name)))
            continue;
        QString line = QStringLiteral("message scaling %1:").arg(QLatin1String(family.name));
        double scroll = -1;
        double resize = -1;
        double jump[2] = {-1, -1};
        bool gaveUp = false;
        // For profiling or trying one size: MESSAGE_SCALING_SIZE=100000 (any number of characters).
        std::vector<qsizetype> sizes{10000, 100000, 1000000};
        if (qEnvironmentVariableIsSet("MESSAGE_SCALING_SIZE"))
            sizes = {qsizetype(qEnvironmentVariableIntValue("MESSAGE_SCALING_SIZE"))};
        for (const qsizetype size : sizes) {
            const QString label = size % 1000000 == 0 ? QStringLiteral("%1 MB").arg(size / 1000000)
                                                      : QStringLiteral("%1 KB").arg(size / 1000);
            if (gaveUp) {
                line += QStringLiteral(" %1 not run,").arg(label);
                continue;
            }
            const QString source = family.make(size);
            std::vector<double> times;
            const int runs = size >= 1000000 ? 1 : 3;
            for (int r = 0; r < runs; ++r) {
                const bool last = r == runs - 1;
                times.push_back(openMs(source, last && size == 1000000 ? &scroll : nullptr,
                                       last && size == 100000 ? &resize : nullptr,
                                       last && size == 1000000 ? jump : nullptr));
                if (times.back() > giveUpMs)
                    break;
            }
            const double ms = median(times);
            gaveUp = ms > giveUpMs;
            line += QStringLiteral(" %1 %2 ms,").arg(label).arg(ms, 0, 'f', 1);
        }
        line.chop(1);
        std::printf("%s\n", qPrintable(line));
        std::printf("message scrolling %s: 1 MB slowest step %.1f ms, jump to the end shown after %.1f ms (longest "
                    "wait %.1f ms); resizing 100 KB %.1f ms\n",
                    family.name, scroll, jump[0], jump[1], resize);
        std::fflush(stdout);
    }
    return 0;
}
