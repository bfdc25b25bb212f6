#pragma once

#include "MessageTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QtTest>

// What copying the document positions `from` to `to` of `view` puts on the clipboard, as plain
// and as rich text (both empty when it puts nothing there).
struct CopiedRange
{
    QString text;
    QString html;
};

inline CopiedRange copiedRange(MessageTextView* view, int from, int to)
{
    QTextCursor cursor(view->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    QApplication::clipboard()->clear();
    view->copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data ? CopiedRange{data->text(), data->html()} : CopiedRange{};
}

// Everything a view shows, copied as a user does: Ctrl+A, then copy (once all of a long text is
// built and selected, some turns of the event loop later).
inline QString copiedAll(MessageTextView* view)
{
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    if (!QTest::qWaitFor([view] { return !view->isWaiting(); }, 60000))
        return {};
    view->copy();
    return QApplication::clipboard()->text();
}
