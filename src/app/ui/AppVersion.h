#pragma once

#include <QString>

// The running application's version ("0.1.0") and build number ("1"), both set by the build from
// the project's version and its SENTREL_BUILD_NUMBER setting.
class AppVersion
{
public:
    static QString version();
    static QString build();
};
