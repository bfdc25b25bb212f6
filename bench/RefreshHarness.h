#pragma once

#include "NotificationSink.h"

#include <QByteArray>

class AppStateManager;

// What the refresh benchmark and the soak share: running a refresh as the app does, a sink for
// the notifications they do not look at, and this process's memory.
namespace RefreshHarness {

class DiscardingSink : public NotificationSink
{
public:
    void post(const LocalNotification &) override {}
};

// Runs one refresh inside a blocking event loop that wakes as soon as a socket or timer is ready,
// as the app's loop does. (The test helper's wait sleeps 10 ms between passes, which would be
// measured as the app's time.)
void runRefresh(AppStateManager &state);

// A figure of this process from /proc/self/status ("VmRSS:" now, "VmHWM:" its peak), in MiB.
double memoryMiB(const QByteArray &field);

} // namespace RefreshHarness
