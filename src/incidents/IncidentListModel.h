#pragma once

#include "Incident.h"
#include "KeyedListModel.h"

// The Incidents tab's rows: one per incident, keyed by its id, in the list model's order. Each
// row is named for screen readers by its look's accessible text.
class IncidentListModel : public KeyedListModel<Incident>
{
public:
    using KeyedListModel::KeyedListModel;

protected:
    QString keyOf(const Incident& incident) const override { return incident.id; }
    QVariant itemData(const Incident& incident, int role) const override;
};
