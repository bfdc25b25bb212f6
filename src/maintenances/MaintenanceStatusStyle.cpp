#include "MaintenanceStatusStyle.h"

#include "Maintenance.h"
#include "MarqueeText.h"
#include "TextFormat.h"

QString maintenanceStatusLabel(const QString& status)
{
    if (status == Maintenance::scheduledStatus)
        return QStringLiteral("Scheduled");
    if (status == Maintenance::inProgressStatus)
        return QStringLiteral("In Progress");
    if (status == Maintenance::completedStatus)
        return QStringLiteral("Completed");
    // Shown in a badge, measured and drawn whole: a status as long as a message is cut first to
    // what one line can show.
    return capitalizeWords(MarqueeText::bounded(status));
}

Tint maintenanceStatusColor(const QString& status)
{
    if (status == Maintenance::scheduledStatus)
        return Tint::blue;
    if (status == Maintenance::inProgressStatus)
        return Tint::yellow;
    if (status == Maintenance::completedStatus)
        return Tint::green;
    return Tint::gray;
}
