#pragma once

#include "Tint.h"

#include <QString>

// How a maintenance status looks wherever it is shown (list row, detail badge). The three
// statuses the app derives from a window's dates have their own words and colours; any other
// text the service sent is shown capitalised, in gray. Matching is exact, case included, so
// "Scheduled" is not "scheduled".
QString maintenanceStatusLabel(const QString& status);
Tint maintenanceStatusColor(const QString& status);
