#pragma once

#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

// What a layout of service text leaves out: the tails of character clusters longer than any script
// writes, and of long runs of characters that draw nothing. A letter under hundreds of combining
// marks, or a megabyte of joiners, costs far more to lay out than anything it could show (shaping
// the marks of one letter costs the square of their number, and zero-width characters all fall on
// one line), so every line, label and message shows only their first ones. Copying and screen
// readers still get all of the text.
class LeftOutText
{
public:
    // A cluster keeps its first longCluster code units or clusterMarks combining marks, whichever
    // end first; the rest is its tail. No script stacks this many.
    static constexpr qsizetype longCluster = 32;
    static constexpr int clusterMarks = 8;

    using Ranges = std::vector<std::pair<qsizetype, qsizetype>>;

    // What is left out of `text`, from and to, in order and apart: the tails of its long clusters,
    // and of its runs of more than longCluster code units of characters that draw nothing.
    static Ranges ranges(const QString& text);
    // `text` without what ranges() gives, in time linear in its length.
    static QString removed(const QString& text);

    // Whether `text` may have anything to leave out at all: only a text with a combining mark or a
    // formatting character can.
    static bool mayHave(QStringView text);
    // Where the tail of the cluster from `from` to `to` starts (`to` for a cluster short enough,
    // and never inside a surrogate pair).
    static qsizetype clusterTail(QStringView text, qsizetype from, qsizetype to);
    // Adds the tails of the long runs of characters that draw nothing, after their first
    // longCluster code units.
    static void addInvisibleTails(QStringView text, Ranges& tails);
    // `tails` sorted, with the ones that touch or overlap made one.
    static Ranges merged(Ranges tails);
};
