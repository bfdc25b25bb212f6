#include "DocumentTextMap.h"

#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace {

// The first of `list`'s pairs whose position is `from` or after it (or, with `after`, after it).
template <typename List>
auto firstFrom(const List& list, int from, bool after = false)
{
    // With `after`, an entry exactly at `from` is skipped. Text left out before `from` lies before
    // the range, so with from=5 an omitted entry at 5 is excluded and one at 6 is kept.
    return after ? std::upper_bound(list.cbegin(), list.cend(), from,
                                     [](int position, const auto& entry) { return position < entry.first; })
                 : std::lower_bound(list.cbegin(), list.cend(), from,
                                    [](const auto& entry, int position) { return entry.first < position; });
}

} // namespace

QString DocumentTextMap::documentCharacters(const QTextDocument& document)
{
    QString characters = document.toRawText();
    for (QChar& c : characters) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return characters;
}

QString DocumentTextMap::text(const QString& all, int from, int to, std::vector<int>* positions) const
{
    from = qBound(0, from, int(all.size()));
    // `to` is clamped to no less than `from`, so the lengths below are never negative.
    to = qBound(from, to, int(all.size()));
    // When nothing differs in the range and no positions are wanted, a plain slice is the answer.
    if (!positions && !differsBetween(from, to))
        return all.mid(from, to - from);
    auto add = std::lower_bound(added.cbegin(), added.cend(), from);
    auto standIn = firstFrom(replaced, from);
    auto left = firstFrom(omitted, from, true);
    QString text;
    text.reserve(to - from);
    int done = from;
    const auto put = [&](QStringView piece, int position, bool own) {
        text += piece;
        if (!positions)
            return;
        for (qsizetype k = 0; k < piece.size(); ++k)
            positions->push_back(own ? position + int(k) : position);
    };
    while (true) {
        const int nextAdded = add != added.cend() && *add < to ? *add : INT_MAX;
        const int nextStandIn = standIn != replaced.cend() && standIn->first < to ? standIn->first : INT_MAX;
        const int nextLeft = left != omitted.cend() && left->first <= to ? left->first : INT_MAX;
        const int next = std::min({nextAdded, nextStandIn, nextLeft});
        if (next == INT_MAX)
            break;
        put(QStringView(all).mid(done, next - done), done, true);
        done = next;
        if (nextLeft == next) {
            // Before the character at `next`: it belongs with the one before.
            put(left->second, next - 1, false);
            ++left;
        } else if (nextAdded == next) {
            // An added character is skipped and nothing is put. For example, with added={2} and
            // all="abXcd", the range 0 to 5 gives "abcd" with positions 0, 1, 3, 4.
            done = next + 1;
            ++add;
        } else {
            put(standIn->second, next, false);
            done = next + 1;
            ++standIn;
        }
    }
    // The characters after the last edit, up to `to`.
    put(QStringView(all).mid(done, to - done), done, true);
    return text;
}

bool DocumentTextMap::differsBetween(int from, int to) const
{
    const auto add = std::lower_bound(added.cbegin(), added.cend(), from);
    const auto standIn = firstFrom(replaced, from);
    const auto left = firstFrom(omitted, from, true);
    return (add != added.cend() && *add < to) || (standIn != replaced.cend() && standIn->first < to)
        || (left != omitted.cend() && left->first <= to);
}

DocumentTextMap::Reading DocumentTextMap::reading(const QTextDocument& document) const
{
    Reading reading;
    const QString characters = documentCharacters(document);
    reading.positions.reserve(size_t(characters.size()));
    reading.text = text(characters, 0, int(characters.size()), &reading.positions);
    reading.documentEnd = int(characters.size());
    return reading;
}

int DocumentTextMap::Reading::offsetAt(int position) const
{
    // The search needs `positions` to be non-decreasing. text() builds them that way because it
    // handles edits in order. An added character's position gives the offset of the text character
    // that follows it.
    return int(std::lower_bound(positions.cbegin(), positions.cend(), position) - positions.cbegin());
}

int DocumentTextMap::Reading::positionAt(int offset) const
{
    // A negative offset, or one past the end, maps to the document's end.
    return offset >= 0 && size_t(offset) < positions.size() ? positions[size_t(offset)] : documentEnd;
}

size_t DocumentTextMap::addLink(int from, int to, const QString& href)
{
    // The new range is merged only when the last link ends exactly at `from` and opens the same
    // address.
    if (!links.empty() && links.back().to == from && links.back().href == href) {
        links.back().to = to;
        return links.size() - 1;
    }
    links.push_back({from, to, href});
    return links.size() - 1;
}

int DocumentTextMap::linkAt(int position) const
{
    // The search finds the first link whose exclusive end lies past `position`. With links [0,4)
    // and [6,9), position 4 or 5 finds the second link, whose start is after the position, so the
    // result is -1.
    const auto link = std::upper_bound(links.cbegin(), links.cend(), position,
                                       [](int at, const Link& l) { return at < l.to; });
    return link != links.cend() && link->from <= position ? int(link - links.cbegin()) : -1;
}
