#pragma once

// Whether two message widgets show the same message the same way: the same views in the same
// order, each with the same document (text, every block's formats, every run of text and its
// format) and the same map between its document and the message's text. Used to check a message
// built a part at a time against the message built in one go. Header only: the fuzz targets use
// it too, and link only the message renderer.
#include "MessageTextView.h"
#include "StatusMarkdownContent.h"

#include <QCoreApplication>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace SameMessage {

// Turns of the event loop until every long table of `content` is built.
inline void tablesBuilt(const StatusMarkdownContent& content)
{
    while (content.isBuildingTables())
        QCoreApplication::processEvents();
}

// Every view of `content` built whole, its long tables too.
inline QList<MessageTextView*> completedViews(const StatusMarkdownContent& content)
{
    tablesBuilt(content);
    const QList<MessageTextView*> views = content.findChildren<MessageTextView*>(Qt::FindDirectChildrenOnly);
    for (MessageTextView* view : views)
        view->complete();
    return views;
}

// The first difference between documents `a` and `b` (text, formats, runs), where it is; empty
// when there is none.
inline QString difference(const QTextDocument& a, const QTextDocument& b)
{
    QTextBlock x = a.begin();
    QTextBlock y = b.begin();
    for (int number = 0; x.isValid() || y.isValid(); ++number, x = x.next(), y = y.next()) {
        const QString where = QStringLiteral("block %1").arg(number);
        if (x.isValid() != y.isValid())
            return where + QStringLiteral(": in one document only");
        if (x.text() != y.text())
            return where + QStringLiteral(": \"%1\" against \"%2\"").arg(x.text().left(80), y.text().left(80));
        if (x.blockFormat() != y.blockFormat())
            return where + QStringLiteral(": its format");
        if (x.charFormat() != y.charFormat())
            return where + QStringLiteral(": its character format");
        auto p = x.begin();
        auto q = y.begin();
        for (; !p.atEnd() && !q.atEnd(); ++p, ++q) {
            const QTextFragment f = p.fragment();
            const QTextFragment g = q.fragment();
            if (f.position() != g.position() || f.length() != g.length())
                return where + QStringLiteral(": runs at %1 (%2) against %3 (%4)")
                                   .arg(f.position()).arg(f.length()).arg(g.position()).arg(g.length());
            if (f.charFormat() != g.charFormat())
                return where + QStringLiteral(": the format of the run at %1").arg(f.position());
        }
        if (p.atEnd() != q.atEnd())
            return where + QStringLiteral(": more runs in one");
    }
    return {};
}

// The first difference between two maps of a document to its text; empty when none.
inline QString difference(const DocumentTextMap& a, const DocumentTextMap& b)
{
    if (a.added != b.added)
        return QStringLiteral("the characters added for layout");
    if (a.omitted != b.omitted)
        return QStringLiteral("the text left out");
    if (a.replaced != b.replaced)
        return QStringLiteral("the characters shown by a stand-in");
    const DocumentTextMap::Links& k = a.links;
    const DocumentTextMap::Links& l = b.links;
    if (!std::equal(k.cbegin(), k.cend(), l.cbegin(), l.cend(), [](const auto& s, const auto& t) {
            return s.from == t.from && s.to == t.to && s.href == t.href;
        }))
        return QStringLiteral("the links");
    return {};
}

// The first difference between the documents and maps of `a` and `b`, where it is; empty when
// there is none.
inline QString difference(const MessageTextView& a, const MessageTextView& b)
{
    if (a.objectName() != b.objectName())
        return QStringLiteral("a %1 against a %2").arg(a.objectName(), b.objectName());
    if (const QString found = difference(*a.document(), *b.document()); !found.isEmpty())
        return found;
    if (const QString found = difference(a.textMap(), b.textMap()); !found.isEmpty())
        return found;
    if (a.accessibleName() != b.accessibleName())
        return QStringLiteral("the accessible name");
    // The name is gathered as the parts come in: it is the text of the document as it ends up.
    const QTextDocument& document = *a.document();
    if (a.accessibleName()
        != a.textMap().text(DocumentTextMap::documentCharacters(document), 0, document.characterCount()))
        return QStringLiteral("the accessible name against the document's text");
    return {};
}

// The list items `content` shows, built whole: the blocks that start with a marker hanging before
// their text.
inline qsizetype listItemsShown(const StatusMarkdownContent& content)
{
    qsizetype items = 0;
    for (const MessageTextView* view : completedViews(content)) {
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            items += block.blockFormat().textIndent() < 0 ? 1 : 0;
    }
    return items;
}

// The list items in the blocks `content` reads its message as.
inline qsizetype listItemsRead(const StatusMarkdownContent& content)
{
    qsizetype items = 0;
    for (const MarkdownBlock& block : content.blocks())
        items += block.items.size();
    return items;
}

// The first difference between what `a` and `b` show, each built whole first; empty when none.
inline QString difference(const StatusMarkdownContent& a, const StatusMarkdownContent& b)
{
    const QList<MessageTextView*> x = completedViews(a);
    const QList<MessageTextView*> y = completedViews(b);
    if (x.size() != y.size())
        return QStringLiteral("%1 views against %2").arg(x.size()).arg(y.size());
    for (qsizetype i = 0; i < x.size(); ++i) {
        const QString found = difference(*x.at(i), *y.at(i));
        if (!found.isEmpty())
            return QStringLiteral("view %1, %2").arg(i).arg(found);
    }
    return {};
}

} // namespace SameMessage
