// How the message view's cost grows with a message's length, for each kind of text a message may
// be made of: realistic prose in one paragraph, a pasted log, autolinks apart and side by side
// (one word of links) and "<...>" candidates, unclosed code spans, emphasis and brackets, links,
// entities, escapes, tables (and tables of a hundred columns, and text between many small tables),
// lists (and lists of short items), quotes,
// headings, styled single letters, letters under many combining marks, characters that draw
// nothing, many short paragraphs and one long word; one-letter blocks (paragraphs, quotes,
// headings, lines of one paragraph), where the cost per block is all there is; and text denser
// than prose: words under stacks of combining marks, links with styled text, CJK prose without
// spaces, a direction that changes every word, emoji sequences and flags, long bare addresses, a
// table with one long cell, ragged rows under a wide header, emphasis nested as deep as the text,
// a single quote, list item or heading as long as the message, thematic breaks and hard line
// breaks.
// Each family is opened at 10 KB, 100 KB and 1 MB the way the detail screens show a message (in a
// vertical scroll view 600 pixels wide): the main thread's CPU time from the source to the view
// built, laid out and its visible part painted. Targets: every 100 KB case under 100 ms, every
// 1 MB case under 1 s, and 1 MB at most 15 times 100 KB. For the 1 MB message of each family it
// also prints the slowest scroll step (target: under 16 ms) and, at 100 KB, a resize of the window
// (target: under 100 ms). A long message builds what comes into view as it is scrolled to, so the
// line also prints what a jump from the top to the end costs (the scroll bar dragged down): that
// builds everything before the end, a slice per turn of the event loop; it prints the time until
// the end shows and the longest turn meanwhile (how long input may wait).
//
// Then, for every family, the frames of a 1 MB message: how long the window may leave input
// waiting while the message is read from the top (the slowest wheel notch, down or across a wide
// table, or page step, before building while idle has got far), while it jumps to the end (the longest turn of the
// event loop), and while Select All makes it whole (the time until all of it is selected, and the
// longest turn meanwhile); and the resident memory it adds at most, built whole, over the app's
// own before it opened. Targets: every step and turn under 16 ms, at most 40 MiB. Built whole, the
// window is then made narrower: the longest turn until the text is laid out at the new width
// (until the turns are idle again), target under 16 ms. The window is
// driven through its input (wheel events where the pointer is, the scroll bar's page steps, the
// keys of Select All) and watched through what any design shows (the scroll bars, the selection),
// so the figures mean the same whatever the view does inside. A turn is one pass of the event
// loop over the events waiting, with the input that came before it.
//
// And for every family whose 1 MB message holds a table: the longest turn while the message opens
// until its tables are built, and while a narrower window builds them again (target: under 16 ms).
#include "BenchSupport.h"
#include "HeapStatistics.h"
#include "ShownMessage.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int width = ShownMessage::width;
// A size whose opening takes longer than this is not followed by the larger sizes (a quadratic
// cost would take minutes there).
constexpr double giveUpMs = 3000;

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
        {"e-mail autolinks side by side", [](qsizetype n) { return repeated(n, [](int) { return QStringLiteral("<a@b>"); }); }},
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
        {"words under combining marks",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 // Words of 3 to 8 letters, each under 2 to 15 marks.
                 QString word;
                 for (int l = 0; l < 3 + k % 6; ++l) {
                     word += QChar(u'a' + (k * 7 + l) % 26);
                     for (int m = 0; m < 2 + (k * 31 + l * 17) % 14; ++m)
                         word += QChar(0x300 + (k + l * 5 + m * 11) % 0x70);
                 }
                 return word + u' ';
             });
         }},
        {"links with styled text",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return QStringLiteral("[the **%1** region's `edge-%2` *gateway*](https://status.example.com/r/%1) ")
                     .arg(k)
                     .arg(k % 9);
             });
         }},
        {"CJK prose",
         [](qsizetype n) {
             static const QString sentences[] = {
                 QStringLiteral("\u7F51\u5173\u5728\u751F\u4EA7\u73AF\u5883\u4E2D\u5BF9\u767E\u5206\u4E4B\u5341\u4E09"
                                "\u7684\u8BF7\u6C42\u8FD4\u56DE\u4E86\u9519\u8BEF\uFF0C\u503C\u73ED\u4EBA\u5458\u6309\u7167"
                                "\u8FD0\u884C\u624B\u518C\u6392\u7A7A\u4E86\u8FDE\u63A5\u6C60\u3002"),
                 QStringLiteral("\u30C7\u30FC\u30BF\u30D9\u30FC\u30B9\u306E\u5FDC\u7B54\u304C\u9045\u5EF6\u3057\u3066"
                                "\u3044\u307E\u3059\u3002\u5FA9\u65E7\u4F5C\u696D\u3092\u7D9A\u3051\u3066\u3044\u307E\u3059"
                                "\u3002"),
                 QStringLiteral("\uC11C\uBE44\uC2A4\uAC00\uC815\uC0C1\uC801\uC73C\uB85C\uBCF5\uAD6C\uB418\uC5C8"
                                "\uC2B5\uB2C8\uB2E4\u3002"),
             };
             return repeated(n, [](int k) { return sentences[k % 3]; });
         }},
        {"direction changing every word",
         [](qsizetype n) {
             static const QString words[] = {
                 QStringLiteral("status "), QStringLiteral("\u05E9\u05DC\u05D5\u05DD "), QStringLiteral("gateway "),
                 QStringLiteral("\u0645\u0631\u062D\u0628\u0627 "), QStringLiteral("42 "),
                 QStringLiteral("\u05E2\u05D5\u05DC\u05DD "), QStringLiteral("(ok) "),
                 QStringLiteral("\u062E\u0627\u062F\u0645 "),
             };
             return repeated(n, [](int k) { return words[k % 8]; });
         }},
        {"emoji sequences",
         [](qsizetype n) {
             // Families, skin tones, flags, keycaps and tags: clusters of 2 to 11 code units.
             static const QString clusters[] = {
                 QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"),
                 QStringLiteral("\U0001F44D\U0001F3FD"), QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"),
                 QStringLiteral("\U0001F3F3\uFE0F\u200D\U0001F308"), QStringLiteral("\U0001F9D1\U0001F3FD\u200D\U0001F4BB"),
                 QStringLiteral("1\uFE0F\u20E3"), QStringLiteral("\u2764\uFE0F\u200D\U0001F525"),
                 QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"),
             };
             return repeated(n, [](int k) { return clusters[k % 8] + (k % 3 == 2 ? QStringLiteral(" ") : QString()); });
         }},
        {"long bare addresses",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return QStringLiteral("https://logs.example.com/") + QStringLiteral("region-%1/service/").arg(k % 7).repeated(8 + k % 12)
                     + QStringLiteral("trace?id=%1&span=%2&from=2024-03-05T14:00:00Z ")
                           .arg(QString::number(quint64(k) * 2654435761u, 16))
                           .arg(k);
             });
         }},
        {"a table with one long cell",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QStringLiteral("the *gateway* returned `%1` errors ").arg(k % 500); },
                             QStringLiteral("| key | value |\n|---|---|\n| state | ok |\n| message | "));
         }},
        {"ragged table rows",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QStringLiteral("| v%1 ").arg(k % 10).repeated(1 + k * 7 % 60) + u'\n'; },
                             QStringLiteral("| h ").repeated(60) + QStringLiteral("|\n") + QStringLiteral("|---").repeated(60)
                                 + QStringLiteral("|\n"));
         }},
        {"deep nested emphasis",
         [](qsizetype n) {
             const qsizetype depth = qMax<qsizetype>(1, (n - 1) / 4);
             return QStringLiteral("*_").repeated(depth) + u'x' + QStringLiteral("_*").repeated(depth);
         }},
        {"thematic breaks",
         [](qsizetype n) {
             static const QString breaks[] = {QStringLiteral("---\n\n"), QStringLiteral("***\n\n"), QStringLiteral("___\n\n"),
                                              QStringLiteral("* * *\n\n"), QStringLiteral("- - -\n\n")};
             return repeated(n, [](int k) { return breaks[k % 5]; });
         }},
        {"one long quote",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QStringLiteral("the *gateway* returned `%1` errors ").arg(k % 500); },
                             QStringLiteral("> "));
         }},
        {"one long list item",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QStringLiteral("the *gateway* returned `%1` errors ").arg(k % 500); },
                             QStringLiteral("- "));
         }},
        {"one long heading",
         [](qsizetype n) {
             return repeated(n, [](int k) { return QStringLiteral("the *gateway* returned `%1` errors ").arg(k % 500); },
                             QStringLiteral("## "));
         }},
        {"hard line breaks",
         [](qsizetype n) {
             return repeated(n, [](int k) {
                 return k % 2 ? QStringLiteral("step %1 ends in a *hard* break  \n").arg(k)
                              : QStringLiteral("and step %1 in a backslash\\\n").arg(k);
             });
         }},
    };
    return all;
}

// The main thread's CPU time of `input` and the turn of the event loop that follows it.
template<typename Input>
double turn(Input input)
{
    const double before = threadCpuMs();
    input();
    QApplication::processEvents();
    return threadCpuMs() - before;
}

// One notch of the wheel (down, or to the trailing side with `sideways`) where the pointer is, at
// `at` in the window, as the window system delivers it: to the widget there, and on to those
// around it that leave it.
void wheelNotch(QScrollArea& area, QPoint at, bool sideways = false)
{
    QWidget* viewport = area.viewport();
    QWidget* target = viewport->childAt(at);
    if (!target)
        target = viewport;
    const int delta = -QWheelEvent::DefaultDeltasPerStep;
    QWheelEvent event(QPointF(target->mapFrom(viewport, at)), QPointF(viewport->mapToGlobal(at)), QPoint(),
                      sideways ? QPoint(delta, 0) : QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    // Sent as the window system's (sendEvent would make it the app's own, which goes no further).
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

struct Waited
{
    double ms = -1;      // the turns until done, together
    double longest = -1; // the longest of them
};

// Turns of the event loop, the first after `input` and each later one after `hold`, until `done`
// (or for as long as a size that gives up may take): how long that took and how long input waited
// at most meanwhile. `afterEachTurn` looks on between turns, outside them.
Waited waitFor(const std::function<void()>& input, const std::function<void()>& hold, const std::function<bool()>& done,
               const std::function<void()>& afterEachTurn = [] {})
{
    Waited waited;
    waited.longest = waited.ms = turn(input);
    afterEachTurn();
    while (!done() && waited.ms < 10 * giveUpMs) {
        const double ms = turn(hold);
        waited.ms += ms;
        waited.longest = std::max(waited.longest, ms);
        afterEachTurn();
    }
    return waited;
}

// The scroll bar dragged to the end and held there: until the end shows, every view built.
Waited jumpToEnd(ShownMessage& shown)
{
    QScrollBar* bar = shown.area.verticalScrollBar();
    const auto atEnd = [bar] { bar->setValue(bar->maximum()); };
    return waitFor(atEnd, atEnd, [&shown] {
        const QList<MessageTextView*> views = shown.views();
        return std::all_of(views.cbegin(), views.cend(), [](const MessageTextView* view) { return view->isComplete(); });
    });
}

double openMs(const QString& source, double* scrollMs = nullptr, double* resizeMs = nullptr)
{
    QApplication::processEvents();
    const double started = threadCpuMs();
    ShownMessage shown(source);
    QScrollArea& area = shown.area;
    const double ms = threadCpuMs() - started;

    if (scrollMs) {
        // A few wheel steps at the start, the middle and the end: the slowest.
        QScrollBar* bar = area.verticalScrollBar();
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

// How long the window leaves input waiting while a long message is read, jumped through and made
// whole, and what it costs in memory then.
struct Frames
{
    double firstRead = -1; // the slowest step reading down from the top
    Waited jump;           // to the end
    Waited whole;          // Select All
    Waited resize;         // narrower, built whole
    double peakMiB = -1;   // resident, over the app's own before the message opened
};

// Reading from the top as soon as the message shows: wheel notches to the side over each table
// in view that is wider than the window, then down over the first few screens, then page steps
// (a click in the scroll bar's trough) over some tens more; each step from its input to its turn
// done.
double firstReadMs(ShownMessage& shown)
{
    QWidget* viewport = shown.area.viewport();
    double slowest = 0;
    for (MessageTextView* view : shown.views()) {
        const QRect inView = QRect(view->mapTo(viewport, QPoint()), view->size()) & viewport->rect();
        QScrollBar* across = view->horizontalScrollBar();
        if (inView.isEmpty() || across->maximum() == 0)
            continue;
        for (int notch = 0; notch < 20 && across->value() < across->maximum(); ++notch)
            slowest = std::max(slowest, turn([&shown, &inView] { wheelNotch(shown.area, inView.center(), true); }));
        if (across->value() == 0)
            std::fprintf(stderr, "message frames: the wheel did not scroll a table sideways\n");
    }
    QScrollBar* bar = shown.area.verticalScrollBar();
    for (int notch = 0; notch < 60 && bar->value() < bar->maximum(); ++notch)
        slowest = std::max(slowest, turn([&shown, viewport] { wheelNotch(shown.area, viewport->rect().center()); }));
    if (bar->maximum() > 0 && bar->value() == 0)
        std::fprintf(stderr, "message frames: the wheel did not scroll the message\n");
    for (int page = 0; page < 30 && bar->value() < bar->maximum(); ++page)
        slowest = std::max(slowest, turn([bar] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }));
    return slowest;
}

Frames frames(const QString& source)
{
    Frames measured;
    {
        ShownMessage shown(source);
        measured.firstRead = firstReadMs(shown);
    }
    {
        ShownMessage shown(source);
        measured.jump = jumpToEnd(shown);
    }
    // The app's own memory: without the free pages the allocator would give back a few seconds
    // later anyway.
    HeapStatistics::releaseFreePages();
    QApplication::processEvents();
    const double baseline = memoryMiB("VmRSS:");
    const bool peakKept = resetPeakMemory();
    double highest = baseline;
    {
        ShownMessage shown(source);
        // Select All in the biggest of its views (the one a 1 MB message mostly is), with the
        // keyboard focus in it.
        const QList<MessageTextView*> views = shown.views();
        MessageTextView* view = *std::max_element(views.cbegin(), views.cend(), [](const MessageTextView* a,
                                                                                   const MessageTextView* b) {
            return a->height() < b->height();
        });
        shown.area.activateWindow();
        view->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const auto wholeSelected = [view] {
            const QTextCursor selection = view->textCursor();
            return view->isComplete() && selection.selectionStart() == 0
                && selection.selectionEnd() == view->document()->characterCount() - 1;
        };
        measured.whole = waitFor([view] { QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier); }, [] {}, wholeSelected,
                                 [&highest] { highest = std::max(highest, memoryMiB("VmRSS:")); });
        highest = std::max({highest, memoryMiB("VmRSS:"), peakKept ? memoryMiB("VmHWM:") : 0.0});
        // Narrower by more than a scroll bar's width, and the turns after it until a few in a row
        // find nothing to do.
        Waited& resized = measured.resize;
        resized.longest = resized.ms = turn([&shown] { shown.area.resize(width - 120, 800); });
        for (int idle = 0; idle < 5 && resized.ms < 10 * giveUpMs;) {
            const double ms = turn([] {});
            resized.ms += ms;
            resized.longest = std::max(resized.longest, ms);
            idle = ms < 0.5 ? idle + 1 : 0;
        }
    }
    measured.peakMiB = highest - baseline;
    return measured;
}

// The longest turns while a message with a table opens and is resized, until its tables are built;
// none when the message holds no table.
struct TableTurns
{
    double open = -1;
    double resize = -1;
};

TableTurns tableTurns(const QString& source)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(width, 800);
    QApplication::processEvents();
    StatusMarkdownContent* content = nullptr;
    const auto built = [&content] { return !content->isBuildingTables(); };
    TableTurns turns;
    const Waited opened = waitFor(
        [&] {
            area.setWidget(content = new StatusMarkdownContent(source));
            area.show();
        },
        [] {}, built);
    if (!content->findChild<MessageTextView*>(QStringLiteral("markdownTable")))
        return turns;
    turns.open = opened.longest;
    turns.resize = waitFor([&area] { area.resize(width - 120, 800); }, [] {}, built).longest;
    return turns;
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
                                       last && size == 100000 ? &resize : nullptr));
                if (times.back() > giveUpMs)
                    break;
            }
            const double ms = median(times);
            gaveUp = ms > giveUpMs;
            line += QStringLiteral(" %1 %2 ms,").arg(label).arg(ms, 0, 'f', 1);
        }
        line.chop(1);
        // The frames of the largest size (1 MB), unless opening it took too long to go on.
        const Frames measured = gaveUp ? Frames() : frames(family.make(sizes.back()));
        std::printf("%s\n", qPrintable(line));
        std::printf("message scrolling %s: 1 MB slowest step %.1f ms, jump to the end shown after %.1f ms (longest "
                    "wait %.1f ms); resizing 100 KB %.1f ms\n",
                    family.name, scroll, measured.jump.ms, measured.jump.longest, resize);
        std::printf("message frames %s: first read %.1f ms, jump wait %.1f ms, whole %.1f ms (longest turn %.1f ms), "
                    "peak %.1f MiB\n",
                    family.name, measured.firstRead, measured.jump.longest, measured.whole.ms, measured.whole.longest,
                    measured.peakMiB);
        std::printf("message resizing %s: 1 MB longest turn %.1f ms, laid out after %.1f ms\n", family.name,
                    measured.resize.longest, measured.resize.ms);
        const TableTurns tables = gaveUp ? TableTurns() : tableTurns(family.make(sizes.back()));
        if (tables.open >= 0) {
            std::printf("message table turns %s: open longest turn %.1f ms, resize longest turn %.1f ms\n", family.name,
                        tables.open, tables.resize);
        }
        std::fflush(stdout);
    }
    return 0;
}
