#pragma once

#include "DocumentTextMap.h"

#include <QString>

class QTextCharFormat;
class QTextDocument;

// A part of a message's document as HTML, for copying: its blocks as paragraphs and its runs in
// their looks, with exactly the text of the message (DocumentTextMap) as the HTML's text. Every
// character that HTML would read otherwise (markup, blanks, line breaks, characters a reader may
// take for its own marks) is written so that it reads as itself.
class MessageHtml
{
public:
    static QString of(const QTextDocument& document, const DocumentTextMap& map, int from, int to);

    // `text` as the text of an HTML element.
    static QString escaped(QStringView text);

private:
    // `html` in the look of `format`, as a link to `href` unless that is empty.
    static QString styled(const QString& html, const QTextCharFormat& format, const QString& href);
};
