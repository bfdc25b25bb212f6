#pragma once

#include "LocalNotification.h"

// Where new-item notifications go. The app posts to the desktop's notification service; tests
// record what was posted.
class NotificationSink
{
public:
    virtual ~NotificationSink() = default;

    // Shows the notification at once. Never throws; a notification that cannot be shown is
    // dropped silently.
    virtual void post(const LocalNotification &notification) = 0;
};
