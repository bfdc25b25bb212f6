#pragma once

#include <QList>
#include <QString>

#include <utility>

// How a message's document differs from the message's text, for copying and reading to give the
// text back as it is: the characters put into the document only to lay long text out (soft breaks,
// and the ends of blocks that are no line break of the text), and the text left out of the
// document (see InlineMarkdown::leftOut).
struct DocumentEdits
{
    // The document positions of the added characters, in order.
    QList<int> added;
    // Each left-out text with the document position of the character it stood before, in order.
    QList<std::pair<int, QString>> omitted;
};
