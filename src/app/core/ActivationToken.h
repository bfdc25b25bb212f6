#pragma once

#include <QString>

// The token a launcher gives a program it starts (XDG_ACTIVATION_TOKEN on Wayland,
// DESKTOP_STARTUP_ID on X11) so that its window may take the focus. A second launch hands it to
// the running instance, whose window is the one that comes forward. It is data from another
// process: it is only ever passed back to the platform, never read for meaning, and only in the
// shape launchers give it.
class ActivationToken
{
public:
    // Longest token taken; launchers' tokens are far shorter.
    static constexpr qsizetype maxLength = 256;

    // 1 to maxLength printable ASCII characters, no space: what launchers hand out, and nothing
    // that could break out of an environment variable or a log line.
    static bool isAcceptable(const QString &token);

    // This process's own token from its environment (XDG_ACTIVATION_TOKEN first, then
    // DESKTOP_STARTUP_ID), or empty when it has none or none is acceptable. Read it before the
    // QApplication exists: the X11 platform takes DESKTOP_STARTUP_ID out of the environment.
    static QString fromEnvironment();
};
