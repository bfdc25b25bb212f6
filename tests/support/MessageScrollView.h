#pragma once

// A message shown as the detail screens show one: in a vertical scroll view that never scrolls
// sideways. Header only, for the message tests.
#include "MessageTextView.h"
#include "StatusMarkdownContent.h"

#include <QScrollArea>
#include <QTest>

// `area` made such a scroll view, `size` large.
inline void makeMessageScrollView(QScrollArea& area, QSize size)
{
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(size);
}

// `source` shown in `area` made such a scroll view: the view of its flowing text once the window
// shows, or null.
inline MessageTextView* showInMessageScrollView(QScrollArea& area, const QString& source, QSize size = {500, 400})
{
    makeMessageScrollView(area, size);
    area.setWidget(new StatusMarkdownContent(source));
    area.show();
    if (!QTest::qWaitForWindowExposed(&area))
        return nullptr;
    return area.widget()->findChild<MessageTextView*>(QStringLiteral("markdownText"));
}
