#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QUrl>

#include <vector>

class QTextCursor;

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
// Its strings may be moved in memory as they are: a long list of runs grows without copying them.
Q_DECLARE_TYPEINFO(InlineRun, Q_RELOCATABLE_TYPE);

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
};

// The inline syntax of messages: code spans, "*" and "_" emphasis and strong emphasis, "~~"
// strikethrough, [text](destination) links, <scheme:...> and <name@host> autolinks, images (their
// text only) and backslash escapes. Everything else, block syntax included, stays literal, and
// spaces and line breaks are kept as written. Parsing never fails: what does not form a span is
// text. Its cost grows linearly with the text, and nothing in it recurses deeper than a link's own
// text, whatever the nesting the text asks for.
class InlineMarkdown
{
public:
    static InlineText parseText(const QString& text);
    // The same as a list of runs.
    static QList<InlineRun> parse(const QString& text);

    // The look of a run over `base`: bold, italic, struck out, fixed-pitch for code, and for a link
    // that may open a readable link colour (LinkColor), an underline and the address openableUrl
    // gives as its anchor (other link runs look like their text).
    static QTextCharFormat format(const InlineRun& run, const QTextCharFormat& base);

    // Whether text looks the same laid out without the font's shaping, alone between changes of
    // format: blanks, or one printable ASCII character or bullet. Neither a ligature nor kerning
    // reaches across a change of format, so such a run takes nothing from shaping, while shaping
    // it costs as much as a run of many words: a long message of short styled words ("*a* ",
    // "<a@b> ") or a list of many items would cost several times its text.
    static bool looksSameUnshaped(QStringView text);
    // `format`, laid out without shaping.
    static QTextCharFormat unshapedFormat(QTextCharFormat format);

    // Appends the runs at the cursor, each in its format over `base`, as text: nothing in them is
    // ever read as markup. A line break stays a break inside the cursor's block; with `singleLine`
    // (a table cell) breaks and tabs show as spaces.
    //
    // With `softBreaks` (text that wraps), a stretch of more than longWord characters with nowhere
    // a line may break (a long address, a hash, a path) gets a softBreak between each two of its
    // characters, so it wraps at the view's edge instead of running past it: breaking such a word
    // anywhere through the layout's own wrap mode would cost the square of its length. And text of
    // more than a few thousand characters goes into several blocks, each continuing the lines of
    // the one before (see cuts() in the source). The positions of what the text does not hold (the
    // soft breaks, and the ends of blocks that are no line break of the text) are appended to
    // `softBreaks`, in order, for copying to leave them out.
    static void insert(QTextCursor& cursor, const InlineText& parsed, const QTextCharFormat& base,
                       bool singleLine = false, QList<int>* softBreaks = nullptr);
    static constexpr qsizetype longWord = 32;
    static constexpr char16_t softBreak = 0x200B; // zero width space

    // A run's text as it goes into a document: the characters a document would take for its own
    // block or frame marks become a line break (or a space) or the replacement character.
    static QString documentText(const QString& text, bool singleLine);

    // The runs' texts joined: what a screen reader reads.
    static QString plainText(const QList<InlineRun>& runs);

    // Only web and mail addresses may leave the app: http, https (with a host) and mailto.
    static bool isOpenableLink(const QUrl& url);
    // The address a link opens, or an invalid one when it may not leave the app: a web address as
    // it is; a mail address with its recipients and at most its subject and body. Every other
    // field of a mail address is dropped (some mail clients attach the local file an "attach"
    // field names), and one whose recipients could smuggle a field in is refused.
    static QUrl openableUrl(const QUrl& url);
    static QUrl linkUrl(const QString& destination);
};
