#pragma once

#include <QString>
#include <QtGlobal>

// One styled piece of a message's inline text. `text` is the text to show, never markup.
struct InlineRun
{
    enum Style : unsigned { plain = 0, emphasis = 1, strong = 2, strikethrough = 4, code = 8 };

    QString text;
    unsigned style = plain;
    // The destination as written, for a run inside a link or autolink; empty otherwise. Whether
    // it may be opened is decided when it is shown (MessageLink::isOpenable).
    QString link;

    bool operator==(const InlineRun&) const = default;
};
// Its strings may be moved in memory as they are: a long list of runs grows without copying them.
Q_DECLARE_TYPEINFO(InlineRun, Q_RELOCATABLE_TYPE);
