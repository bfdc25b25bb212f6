#include "CompactRelativeTimeFormatter.h"

QString CompactRelativeTimeFormatter::string(const QDateTime& date, const QDateTime& reference)
{
    // Whole milliseconds are exact for QDateTime, so integer division truncates like the
    // seconds-as-double rule without rounding surprises at the boundaries.
    const qint64 elapsedMs = date.msecsTo(reference);
    if (elapsedMs < 10'000)
        return QStringLiteral("just now");
    if (elapsedMs < 60'000)
        return QString::number(elapsedMs / 1000) + QStringLiteral("s ago");
    const qint64 minutes = elapsedMs / 60'000;
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m ago");
    if (minutes >= 1440)
        return QString::number(minutes / 1440) + QStringLiteral("d ago");
    return QString::number(minutes / 60) + QStringLiteral("h ago");
}
