#pragma once

#include "BadgeLook.h"
#include "Maintenance.h"
#include "Tint.h"

#include <QString>

#include <optional>

class QWidget;

// What one row of the Maintenances tab shows, decided from the window alone: a status dot, the
// title, the status badge and, when the window has a planned start, its date; a chevron says the
// row opens the window's screen. The row's delegate paints exactly this, and the tests read it.
struct MaintenanceRowLook
{
    Tint statusTint = Tint::gray;
    QString statusLabel;
    QString title;
    std::optional<QString> scheduledDate;

    static MaintenanceRowLook of(const Maintenance& maintenance);

    // What a screen reader reads for the row: title, status and, when planned, the start's date.
    QString accessibleText() const;
    // The status badge: bold caption-2 text, inset 6 by 2, on a capsule of its colour at 15 %
    // (corners of half its height at every font size).
    BadgeLook statusBadge(const QWidget* widget) const;
};
