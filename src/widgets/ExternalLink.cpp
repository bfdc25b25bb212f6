/*
 * Accepts only valid absolute http or https addresses with a host, and hands only those to the
 * desktop's URL handler.
 */
#include "ExternalLink.h"

#include <QDesktopServices>

bool ExternalLink::isWebAddress(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool ExternalLink::open(const QUrl &url)
{
    return isWebAddress(url) && QDesktopServices::openUrl(url);
}
