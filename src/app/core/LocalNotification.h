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

    friend bool operator==(const LocalNotification &, const LocalNotification &) = default;
};
