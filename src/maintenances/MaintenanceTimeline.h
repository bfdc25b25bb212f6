#pragma once

#include "Maintenance.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The rows of a maintenance window's timeline on its detail screen, in the order shown. The
// window's end appears once: as "Scheduled End" until the window is completed, as "Completed"
// afterwards.
struct MaintenanceTimelineRow
{
    QString label;
    QString symbol;
    QDateTime at;
    // A divider is drawn above this row ("Created" only).
    bool dividerBefore = false;

    bool operator==(const MaintenanceTimelineRow&) const = default;
};

QList<MaintenanceTimelineRow> maintenanceTimelineRows(const Maintenance& maintenance);

// A time point as the user's locale writes it, in the machine's time zone: the date alone, and
// the time of day in hours and minutes.
QString maintenanceDateText(const QDateTime& at);
QString maintenanceTimeText(const QDateTime& at);
