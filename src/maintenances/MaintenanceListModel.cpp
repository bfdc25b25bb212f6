/*
 * Gives the list each row's title as display text and its look's screen-reader text; every other
 * role gets an empty value.
 */
#include "MaintenanceListModel.h"

#include "MaintenanceRowLook.h"

QVariant MaintenanceListModel::itemData(const Maintenance& maintenance, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return maintenance.title;
    case Qt::AccessibleTextRole:
        return MaintenanceRowLook::of(maintenance).accessibleText();
    default:
        return {};
    }
}
