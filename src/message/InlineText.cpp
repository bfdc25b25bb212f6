/*
 * Converts the joined form back to separate runs, and cuts out a stretch whose run ends count from
 * the cut's start.
 */
#include "InlineText.h"

QList<InlineRun> InlineText::toRuns() const
{
    QList<InlineRun> result;
    result.reserve(qsizetype(runs.size()));
    for (size_t r = 0; r < runs.size(); ++r) {
        const QString link = runs[r].link < 0 ? QString() : links.at(runs[r].link);
        result.append(InlineRun{runText(r).toString(), runs[r].style, link});
    }
    return result;
}

InlineText InlineText::sliced(qsizetype from, qsizetype to, size_t firstRun) const
{
    InlineText part;
    part.text = text.sliced(from, to - from);
    part.links = links;
    for (size_t r = firstRun; r < runs.size() && start(r) < to; ++r) {
        if (runs[r].end <= from)
            continue;
        // Ends past `to` are clipped: with from 5 and to 12, a run ending at 20 ends at 7.
        part.runs.push_back({qMin(runs[r].end, to) - from, runs[r].style, runs[r].link});
    }
    return part;
}
