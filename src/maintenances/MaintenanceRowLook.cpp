/*
 * Derives a row's look from a window, using the shared status label and tint and the date text of
 * its planned start, and builds its status badge. The accessible text joins the title, the label
 * and, when planned, "starts" plus the date, with commas between them.
 */
#include "MaintenanceRowLook.h"

#include "MaintenanceStatusStyle.h"
#include "MaintenanceTimeline.h"

#include <QStringList>

MaintenanceRowLook MaintenanceRowLook::of(const Maintenance& m)
{
    MaintenanceRowLook look;
    look.statusTint = maintenanceStatusColor(m.status);
    look.statusLabel = maintenanceStatusLabel(m.status);
    look.title = m.title;
    if (m.scheduledFor)
        look.scheduledDate = maintenanceDateText(*m.scheduledFor);
    return look;
}

QString MaintenanceRowLook::accessibleText() const
{
    QStringList parts{title, statusLabel};
    if (scheduledDate)
        parts.append(QStringLiteral("starts ") + *scheduledDate);
    return parts.join(QStringLiteral(", "));
}

BadgeLook MaintenanceRowLook::statusBadge(const QWidget* widget) const
{
    // The badge is built with corners of 0, then measured in its own font. For example, a height
    // of 17 gives corners of 8 by integer division.
    BadgeLook badge{statusLabel, tintColor(statusTint, widget), 0.15, 6, 2, 0, TextStyle::caption2, true};
    // A capsule at every font size: the corners are half the badge's height.
    badge.cornerRadius = badge.size(badge.font()).height() / 2;
    return badge;
}
