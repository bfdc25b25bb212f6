#include "DocumentTextMap.h"

#include <algorithm>
#include <climits>

QString DocumentTextMap::text(const QString& all, int from, int to) const
{
    from = qBound(0, from, int(all.size()));
    to = qBound(from, to, int(all.size()));
    if (!addsBetween(from, to) && !leavesOutBetween(from, to))
        return all.mid(from, to - from);
    // Soft breaks are skipped; left-out text goes back before the character it stood before, or at
    // the end when that is where the part ends.
    auto softBreak = std::lower_bound(added.cbegin(), added.cend(), from);
    auto left = std::upper_bound(omitted.cbegin(), omitted.cend(), from,
                                 [](int position, const auto& text) { return position < text.first; });
    QString text;
    text.reserve(to - from);
    int done = from;
    while (true) {
        const int nextBreak = softBreak != added.cend() && *softBreak < to ? *softBreak : INT_MAX;
        const int nextLeft = left != omitted.cend() && left->first <= to ? left->first : INT_MAX;
        if (nextBreak == INT_MAX && nextLeft == INT_MAX)
            break;
        if (nextLeft <= nextBreak) {
            text += QStringView(all).mid(done, nextLeft - done);
            text += left->second;
            done = nextLeft;
            ++left;
        } else {
            text += QStringView(all).mid(done, nextBreak - done);
            done = nextBreak + 1;
            ++softBreak;
        }
    }
    text += QStringView(all).mid(done, to - done);
    return text;
}

bool DocumentTextMap::addsBetween(int from, int to) const
{
    const auto softBreak = std::lower_bound(added.cbegin(), added.cend(), from);
    return softBreak != added.cend() && *softBreak < to;
}

bool DocumentTextMap::leavesOutBetween(int from, int to) const
{
    const auto left = std::upper_bound(omitted.cbegin(), omitted.cend(), from,
                                       [](int position, const auto& text) { return position < text.first; });
    return left != omitted.cend() && left->first <= to;
}
