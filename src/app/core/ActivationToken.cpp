/*
 * Checks launcher tokens and picks this process's own: the first variable whose value passes
 * isAcceptable is returned.
 */
#include "ActivationToken.h"

#include <QtGlobal>

bool ActivationToken::isAcceptable(const QString &token)
{
    if (token.isEmpty() || token.size() > maxLength)
        return false;
    for (const QChar c : token) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

QString ActivationToken::fromEnvironment()
{
    // An unset variable reads as empty and fails the check, so the next name is tried.
    for (const char *name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QString token = qEnvironmentVariable(name);
        if (isAcceptable(token))
            return token;
    }
    return {};
}
