#pragma once

#include <QDateTime>
#include <QString>

// "just now", "42s ago", "5m ago", "3h ago", "400d ago": the age of `date` seen from
// `reference`. Pure; reads no clock. A date after the reference is "just now".
class CompactRelativeTimeFormatter
{
public:
    static QString string(const QDateTime& date, const QDateTime& reference);
};
