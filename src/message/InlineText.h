#pragma once

#include "InlineRun.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Parsed inline text as the renderer keeps it: the text of every run joined in one string, and for
// each run where its stretch ends, its style and its link. A long message is hundreds of thousands
// of runs, and a string of its own for each would cost an allocation and a copy each.
struct InlineText
{
    struct Run
    {
        qsizetype end = 0;  // run r is text[runs[r - 1].end, end)
        unsigned style = InlineRun::plain;
        int link = -1; // into `links`; -1 for none
    };

    QString text;
    std::vector<Run> runs;
    QStringList links;

    qsizetype start(size_t run) const { return run == 0 ? 0 : runs[run - 1].end; }
    QStringView runText(size_t run) const { return QStringView(text).sliced(start(run), runs[run].end - start(run)); }
    QList<InlineRun> toRuns() const;
    // The text from `from` to `to` with the runs over it, cut to it; `firstRun` is a run that does
    // not end after `from` (0 will do; a later one saves looking through the runs before it).
    // Links keep their numbers.
    InlineText sliced(qsizetype from, qsizetype to, size_t firstRun = 0) const;
};
