/*
 * Expands the compact runs into InlineRun values, each with its own text and link (empty when its
 * index is negative).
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
