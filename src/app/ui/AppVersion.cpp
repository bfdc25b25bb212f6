/*
 * Returns the version and build number as the strings the build puts in the SENTREL_VERSION and
 * SENTREL_BUILD_NUMBER macros.
 */
#include "AppVersion.h"

QString AppVersion::version()
{
    return QStringLiteral(SENTREL_VERSION);
}

QString AppVersion::build()
{
    return QStringLiteral(SENTREL_BUILD_NUMBER);
}
