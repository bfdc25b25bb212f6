#pragma once

#include "BadgeLook.h"
#include "Incident.h"
#include "Tint.h"

#include <QString>

#include <optional>

class QWidget;

// What one row of the Incidents tab shows, decided from the incident alone: a status dot, the
// title, a severity badge when the incident has a severity name (an empty name still gives an
// empty badge), the creation date, and the status badge. The row's delegate paints exactly this,
// and the tests read it.
struct IncidentRowLook
{
    Tint statusTint = Tint::green;
    QString statusLabel;
    QString title;
    std::optional<QString> severityLabel;
    Tint severityTint = Tint::gray;
    QString createdDate;

    static IncidentRowLook of(const Incident& incident);

    // What a screen reader reads for the row: title, status, severity and creation date.
    QString accessibleText() const;
    // The status badge: caption text, inset 8 by 4, 6-point corners, on the status colour at 15 %.
    BadgeLook statusBadge(const QWidget* widget) const;
    // The severity badge: bold caption-2 text, inset 6 by 2, 4-point corners, on its colour at 20 %.
    std::optional<BadgeLook> severityBadge(const QWidget* widget) const;
};
