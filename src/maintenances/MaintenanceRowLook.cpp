#include "MaintenanceRowLook.h"

#include "MaintenanceStatusStyle.h"
#include "MaintenanceTimeline.h"
#include "MarqueeText.h"

#include <QStringList>

MaintenanceRowLook MaintenanceRowLook::of(const Maintenance& m)
{
    MaintenanceRowLook look;
    look.statusTint = maintenanceStatusColor(m.status);
    // The row measures and draws its badge at every paint: a status as long as a message is cut
    // first to what one line can show (the statuses it names are short).
    look.statusLabel = maintenanceStatusLabel(MarqueeText::bounded(m.status));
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
    BadgeLook badge{statusLabel, tintColor(statusTint, widget), 0.15, 6, 2, 0, TextStyle::caption2, true};
    // A capsule at every font size: the corners are half the badge's height.
    badge.cornerRadius = badge.size(badge.font()).height() / 2;
    return badge;
}
