/*
 * Lists the timeline's rows, in a fixed order, from whichever dates the window has. When the
 * status equals the completed one exactly, completedAt appears as "Completed" after "Started"; for
 * any other status it appears as "Scheduled End" before "Started". The date and time texts turn
 * the instant into local time first, then use the locale's short formats.
 */
#include "MaintenanceTimeline.h"

#include <QLocale>

QList<MaintenanceTimelineRow> maintenanceTimelineRows(const Maintenance& m)
{
    const bool completed = m.status == Maintenance::completedStatus;
    QList<MaintenanceTimelineRow> rows;
    if (m.scheduledFor)
        rows.append({QStringLiteral("Scheduled Start"), QStringLiteral("calendar.badge.clock"), *m.scheduledFor});
    if (m.completedAt && !completed)
        rows.append({QStringLiteral("Scheduled End"), QStringLiteral("calendar.badge.minus"), *m.completedAt});
    if (m.startedAt)
        rows.append({QStringLiteral("Started"), QStringLiteral("play.circle"), *m.startedAt});
    if (m.completedAt && completed)
        rows.append({QStringLiteral("Completed"), QStringLiteral("checkmark.circle"), *m.completedAt});
    if (m.createdAt)
        rows.append({QStringLiteral("Created"), QStringLiteral("plus.circle"), *m.createdAt, true});
    if (m.updatedAt)
        rows.append({QStringLiteral("Updated"), QStringLiteral("arrow.triangle.2.circlepath"), *m.updatedAt});
    return rows;
}

QString maintenanceDateText(const QDateTime& at)
{
    // The conversion comes before taking the date, so the local day is shown. For example, 23:30
    // UTC on a UTC+2 machine reads as the next day.
    return QLocale().toString(at.toLocalTime().date(), QLocale::ShortFormat);
}

QString maintenanceTimeText(const QDateTime& at)
{
    return QLocale().toString(at.toLocalTime().time(), QLocale::ShortFormat);
}
