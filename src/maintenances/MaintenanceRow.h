#pragma once

#include "Maintenance.h"

#include <QWidget>

// One row of the Maintenances tab: a status dot, the title, the status badge and, when the window
// has a planned start, its date; a chevron says the row opens the window's screen.
class MaintenanceRow : public QWidget
{
    Q_OBJECT

public:
    explicit MaintenanceRow(const Maintenance& maintenance, QWidget* parent = nullptr);

    // What a screen reader reads for the row: title, status and, when planned, the start's date.
    static QString accessibleText(const Maintenance& maintenance);
};
