#include "IncidentRowLook.h"

#include "IncidentLook.h"
#include "MarqueeText.h"

#include <QLocale>
#include <QStringList>

IncidentRowLook IncidentRowLook::of(const Incident& incident)
{
    IncidentRowLook look;
    look.statusTint = incidentStatusColor(incident.status);
    look.statusLabel = incidentStatusLabel(incident.status);
    look.title = incident.title;
    if (incident.severityName) {
        // The row measures and draws its badge at every paint: a name as long as a message is cut
        // first to what one line can show. Its colour comes from a short name, so the cut one
        // gets the same colour.
        const QString name = MarqueeText::bounded(*incident.severityName);
        look.severityLabel = ::severityLabel(name);
        look.severityTint = severityColor(name);
    }
    look.createdDate = QLocale().toString(incident.createdAt.toLocalTime().date(), QLocale::ShortFormat);
    return look;
}

QString IncidentRowLook::accessibleText() const
{
    QStringList parts{title, statusLabel};
    // A severity without a name has nothing to say to a screen reader.
    if (severityLabel && !severityLabel->trimmed().isEmpty())
        parts << QStringLiteral("Severity ") + *severityLabel;
    parts << createdDate;
    return parts.join(QStringLiteral(", "));
}

BadgeLook IncidentRowLook::statusBadge(const QWidget* widget) const
{
    return {statusLabel, tintColor(statusTint, widget), 0.15, 8, 4, 6, TextStyle::caption, false};
}

std::optional<BadgeLook> IncidentRowLook::severityBadge(const QWidget* widget) const
{
    if (!severityLabel)
        return std::nullopt;
    return BadgeLook{*severityLabel, tintColor(severityTint, widget), 0.2, 6, 2, 4, TextStyle::caption2, true};
}
