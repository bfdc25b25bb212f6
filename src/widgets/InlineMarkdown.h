#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// One styled piece of a message's inline text. `text` is the text to show, never markup.
struct InlineRun
{
    enum Style : unsigned { plain = 0, emphasis = 1, strong = 2, strikethrough = 4, code = 8 };

    QString text;
    unsigned style = plain;
    // The destination as written, for a run inside a link or autolink; empty otherwise. Whether
    // it may be opened is decided when it is shown (InlineMarkdown::isOpenableLink).
    QString link;

    bool operator==(const InlineRun&) const = default;
};

// The inline syntax of messages: code spans, "*" and "_" emphasis and strong emphasis, "~~"
// strikethrough, [text](destination) links, <scheme:...> and <name@host> autolinks and backslash
// escapes. Everything else, block syntax included, stays literal, and spaces and line breaks are
// kept as written. Parsing never fails: what does not form a span is text.
class InlineMarkdown
{
public:
    static QList<InlineRun> parse(const QString& text);

    // The runs as rich text for a label: every text escaped, line breaks and runs of spaces kept,
    // a link only where isOpenableLink allows it (other link runs show as their text).
    static QString toHtml(const QList<InlineRun>& runs);

    // The runs' texts joined: what a screen reader reads.
    static QString plainText(const QList<InlineRun>& runs);

    // Only web and mail addresses may leave the app: http, https (with a host) and mailto.
    static bool isOpenableLink(const QUrl& url);
    static QUrl linkUrl(const QString& destination);
};
