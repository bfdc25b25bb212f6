#pragma once

#include "InlineRun.h"
#include "InlineText.h"

#include <QList>
#include <QString>

// The inline syntax of messages: code spans, "*" and "_" emphasis and strong emphasis, "~~"
// strikethrough, [text](destination) links, <scheme:...> and <name@host> autolinks, images (their
// text only) and backslash escapes. Everything else, block syntax included, stays literal, and
// spaces and line breaks are kept as written. Parsing never fails: what does not form a span is
// text. Its cost grows linearly with the text, and nothing in it recurses deeper than a link's own
// text, whatever the nesting the text asks for; while it reads, it holds a few words for each
// piece of text, delimiter run and span it finds, and no room for each character.
class InlineMarkdown
{
public:
    // The runs of `text`, in one string (InlineText).
    static InlineText parseText(const QString& text);
    // The same as a list of runs.
    static QList<InlineRun> parse(const QString& text);

    // The runs' texts joined: what a screen reader reads.
    static QString plainText(const QList<InlineRun>& runs);
};
