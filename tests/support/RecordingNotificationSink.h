#pragma once

#include "NotificationSink.h"

#include <QList>

// Keeps every notification the state object posts, in order.
class RecordingNotificationSink : public NotificationSink
{
public:
    void post(const LocalNotification &notification) override { posted.append(notification); }

    QList<LocalNotification> posted;
};
