#pragma once

#include <QByteArray>

class QWidget;

// A launcher's startup id handed to a window that is already shown, on X11. Qt's X11 platform
// reads DESKTOP_STARTUP_ID only when the application starts, and uses it only when it first shows
// a window, so putting a later id in the environment does nothing. Here the window is marked
// with the id (_NET_STARTUP_ID, which window managers read when they decide whether it may take the
// focus) and the launch is ended ("remove" message of the startup-notification protocol), which
// stops the launcher's busy feedback that the second launch, ending without a window, left running.
class X11StartupNotification
{
public:
    // Marks the window and ends the launch. False where the platform is not X11 or the window
    // has no native window yet.
    static bool handOver(QWidget *window, const QByteArray &startupId);

    // The startup-notification message that ends the launch `startupId`: "remove: ID=<id>", with
    // '"', '\\' and ' ' in the id escaped by a backslash.
    static QByteArray removeMessage(const QByteArray &startupId);
};
