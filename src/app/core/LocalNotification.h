#pragma once

#include <QMap>
#include <QString>

// One notification about a new incident or maintenance, as the state object builds it. The
// identifier names the item ("incident-42"), so a later notification for the same item replaces
// the earlier one where the desktop supports that.
struct LocalNotification
{
    QString identifier;
    QString title;
    QString subtitle;
    QString body;
    QMap<QString, QString> userInfo;

    // The subtitle and the body a line apart, as a desktop shows them under the title. A
    // notification server lays out all it is sent, in the desktop's own shell: a message as long
    // as a post-mortem is cut after longestText code units (never inside a character), with an
    // ellipsis. The notification itself keeps the whole text.
    QString text() const;
    // Far more than any notification shows.
    static constexpr qsizetype longestText = 2000;

    friend bool operator==(const LocalNotification &, const LocalNotification &) = default;
};
