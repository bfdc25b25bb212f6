/*
 * Supplies each incident row's title as its display text and the row look's accessible text for
 * screen readers; every other role gets an empty value.
 */
#include "IncidentListModel.h"

#include "IncidentRowLook.h"

QVariant IncidentListModel::itemData(const Incident& incident, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return incident.title;
    case Qt::AccessibleTextRole:
        return IncidentRowLook::of(incident).accessibleText();
    default:
        return {};
    }
}
