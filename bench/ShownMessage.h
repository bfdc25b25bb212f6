#pragma once

#include "MessageTextView.h"
#include "StatusMarkdownContent.h"

#include <QApplication>
#include <QList>
#include <QScrollArea>

// A message shown the way the detail screens show it: in a vertical scroll view 600 pixels wide
// that has its size before the message arrives, laid out and its visible part painted, its long
// tables built (a slice per turn of the event loop).
struct ShownMessage
{
    static constexpr int width = 600;

    explicit ShownMessage(const QString& source)
    {
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(width, 800);
        area.setWidget(new StatusMarkdownContent(source));
        area.show();
        QApplication::processEvents();
        while (content().isBuildingTables())
            QApplication::processEvents();
    }

    StatusMarkdownContent& content() const { return *static_cast<StatusMarkdownContent*>(area.widget()); }

    // The message's text views, in order.
    QList<MessageTextView*> views() const { return area.widget()->findChildren<MessageTextView*>(); }

    QScrollArea area;
};
