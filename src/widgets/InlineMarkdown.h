#pragma once

#include "DocumentEdits.h"
#include "InlineRun.h"
#include "InlineText.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QUrl>

#include <utility>
#include <vector>

class QTextCursor;

// The inline syntax of messages: code spans, "*" and "_" emphasis and strong emphasis, "~~"
// strikethrough, [text](destination) links, <scheme:...> and <name@host> autolinks, images (their
// text only) and backslash escapes. Everything else, block syntax included, stays literal, and
// spaces and line breaks are kept as written. Parsing never fails: what does not form a span is
// text. Its cost grows linearly with the text, and nothing in it recurses deeper than a link's own
// text, whatever the nesting the text asks for.
class InlineMarkdown
{
public:
    // The runs of `text`, in one string (InlineText).
    static InlineText parseText(const QString& text);
    // The same as a list of runs.
    static QList<InlineRun> parse(const QString& text);

    // The look of a run over `base`: bold, italic, struck out, fixed-pitch for code, and for a link
    // that may open a readable link colour (LinkColor), an underline and the address openableUrl
    // gives as its anchor (other link runs look like their text).
    static QTextCharFormat format(const InlineRun& run, const QTextCharFormat& base);

    // Whether text looks the same laid out without the font's shaping, alone between changes of
    // format: blanks, or one printable ASCII character (not a bracket, which right-to-left text
    // shows mirrored) or bullet. Neither a ligature nor kerning reaches across a change of format,
    // so such a run takes nothing from shaping, while shaping it costs as much as a run of many
    // words: a long message of short styled words ("*a* ", "<a@b> ") or a list of many items
    // would cost several times its text.
    static bool looksSameUnshaped(QStringView text);
    // `format`, laid out without shaping.
    static QTextCharFormat unshapedFormat(QTextCharFormat format);

    // Appends the runs at the cursor, each in its format over `base`, as text: nothing in them is
    // ever read as markup. A line break stays a break inside the cursor's block; with `singleLine`
    // (a table cell) breaks and tabs show as spaces. A run that looksSameUnshaped is laid out
    // without shaping.
    //
    // With `edits`, what leftOut() gives is left out, and text that wraps (not `singleLine`) gets
    // soft breaks: a stretch of more than longWord characters with nowhere a line may break (a long
    // address, a hash, a path) gets a softBreak between each two of its characters, so it wraps at
    // the view's edge instead of running past it: breaking such a word anywhere through the
    // layout's own wrap mode would cost the square of its length. And text of more than a few
    // thousand characters goes into several blocks, each continuing the lines of the one before
    // (see cuts() in the source). Both what the document holds that the text does not and what it
    // leaves out are appended to `edits`, for copying to give the text back.
    //
    // `lead` (a table cell's tab) goes in before the runs, with the first of them when that is
    // neither a link nor struck out (an insert less per cell), else in `base`.
    static void insert(QTextCursor& cursor, const InlineText& parsed, const QTextCharFormat& base,
                       bool singleLine = false, DocumentEdits* edits = nullptr, const QString& lead = QString());
    static constexpr qsizetype longWord = 32;
    // A cluster keeps its first longCluster code units or clusterMarks combining marks, whichever
    // end first; the rest, its tail, is left out of the document (leftOut), so a letter under
    // hundreds of marks shows its first marks only. No script stacks this many, while every mark
    // laid out costs (shaping the marks of one letter costs the square of their number), and
    // zero-width characters that join one cluster (a megabyte of joiners) would all be laid out on
    // one line.
    static constexpr qsizetype longCluster = 32;
    static constexpr int clusterMarks = 8;
    // What a document leaves out of `text`, from and to, in order: the tails of its long clusters,
    // and of its runs of more than longCluster code units of characters that draw nothing (joiners,
    // directional marks, zero-width spaces and the like), which take no room and so would all be
    // laid out on one line.
    static std::vector<std::pair<qsizetype, qsizetype>> leftOut(const QString& text);
    // `text` without what leftOut() gives, in time linear in its length.
    static QString withoutLeftOut(const QString& text);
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
