/*
 * Wraps the build-defined SENTREL_APP_ID as a QString.
 */
#include "AppId.h"

QString AppId::id()
{
    return QStringLiteral(SENTREL_APP_ID);
}
