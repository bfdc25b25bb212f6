/*
 * Finds the stretches of a text that a layout leaves out: the tails of grapheme clusters with too
 * many code units or combining marks, and of long runs of characters that draw nothing. ranges()
 * first collects the tails of the invisible runs, then walks the grapheme boundaries, jumping over
 * those tails, asks clusterTail() where each other cluster's tail starts, and merges what it
 * found. removed() copies the text around those ranges, and mayHave() lets a text with nothing to
 * leave out skip the walk.
 */
#include "LeftOutText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Characters that draw nothing, alone or on what they follow, and take no room: formatting
// characters (joiners, directional marks, soft hyphens, zero-width spaces and the like) and the
// Hangul fillers that stand alone.
bool drawsNothing(char32_t code)
{
    return QChar::category(code) == QChar::Other_Format || code == 0x3164 || code == 0xFFA0;
}

} // namespace

bool LeftOutText::mayHave(QStringView text)
{
    // A text of at most clusterMarks units can pass neither limit; below U+0300 the soft hyphen is
    // the only formatting character, so other text of lower units has no mark or format character.
    return text.size() > clusterMarks
        && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x300 || c.unicode() == 0xAD; });
}

qsizetype LeftOutText::clusterTail(QStringView text, qsizetype from, qsizetype to)
{
    // Such a cluster holds at most clusterMarks marks and no more than longCluster units.
    if (to - from <= clusterMarks)
        return to;
    int marks = 0;
    for (qsizetype at = from; at < to;) {
        // A surrogate pair is stepped over as one character, so a tail never starts between its
        // halves.
        const qsizetype next = at + (text.at(at).isHighSurrogate() && at + 1 < to && text.at(at + 1).isLowSurrogate() ? 2 : 1);
        // For a 40-unit cluster with few marks, at = 32 gives next = 33, so the tail starts at 32.
        if (next - from > longCluster)
            return at;
        const char32_t code = next - at == 2 ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1)) : text.at(at).unicode();
        switch (QChar::category(code)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            // The base and its first eight marks stay; the ninth mark starts the tail.
            if (++marks > clusterMarks)
                return at;
            break;
        default:
            break;
        }
        at = next;
    }
    return to;
}

void LeftOutText::addInvisibleTails(QStringView text, Ranges& tails)
{
    qsizetype run = -1; // where the run at hand starts
    // The walk goes one step past the end, where nothing is invisible, so a run that ends the text
    // is closed too.
    for (qsizetype at = 0; at <= text.size();) {
        const bool pair = at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate();
        const bool invisible = at < text.size()
            && drawsNothing(pair ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1)) : text.at(at).unicode());
        if (invisible && run < 0)
            run = at;
        if (!invisible && run >= 0) {
            // A run from 10 to 50 keeps 10 to 42 and adds the tail 42 to 50.
            if (at - run > longCluster) {
                qsizetype tail = run + longCluster;
                // A cut that would fall inside a surrogate pair moves past its low half.
                if (text.at(tail).isLowSurrogate() && text.at(tail - 1).isHighSurrogate())
                    ++tail;
                if (tail < at)
                    tails.emplace_back(tail, at);
            }
            run = -1;
        }
        at += pair ? 2 : 1;
    }
}

LeftOutText::Ranges LeftOutText::merged(Ranges tails)
{
    // A run of joiners can be one cluster too: each stretch once.
    std::sort(tails.begin(), tails.end());
    Ranges result;
    for (const auto& tail : tails) {
        // Ranges that only touch are joined as well, so the result's ranges stay apart.
        if (!result.empty() && tail.first <= result.back().second)
            result.back().second = qMax(result.back().second, tail.second);
        else
            result.push_back(tail);
    }
    return result;
}

LeftOutText::Ranges LeftOutText::ranges(const QString& text)
{
    if (!mayHave(text))
        return {};
    Ranges tails;
    // The runs of characters that draw nothing first: the clusters inside their tails are skipped
    // whole.
    addInvisibleTails(text, tails);
    // A copy, since tails grows in the loop below while this is walked.
    const Ranges invisible = tails;
    auto skip = invisible.cbegin();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype cluster = 0; cluster < text.size();) {
        while (skip != invisible.cend() && skip->second <= cluster)
            ++skip;
        // A cluster that starts inside an invisible run's tail is skipped whole, to the tail's
        // end.
        if (skip != invisible.cend() && skip->first <= cluster) {
            cluster = skip->second;
            graphemes.setPosition(cluster);
            continue;
        }
        qsizetype next = graphemes.toNextBoundary();
        // At the end of the text the finder gives -1.
        if (next < 0 || next > text.size())
            next = text.size();
        if (const qsizetype tail = clusterTail(text, cluster, next); tail < next)
            tails.emplace_back(tail, next);
        cluster = next;
    }
    return merged(std::move(tails));
}

QString LeftOutText::removed(const QString& text)
{
    const Ranges parts = ranges(text);
    if (parts.empty())
        return text;
    QString kept;
    kept.reserve(text.size());
    qsizetype at = 0;
    // Each range is in order and apart, so the kept text is copied in one pass.
    for (const auto& [from, to] : parts) {
        kept.append(QStringView(text).sliced(at, from - at));
        at = to;
    }
    kept.append(QStringView(text).sliced(at));
    return kept;
}
