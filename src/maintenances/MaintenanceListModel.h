#pragma once

#include "KeyedListModel.h"
#include "Maintenance.h"

// The Maintenances tab's rows: one per window, keyed by its id, in the list model's order (a
// created window listed twice gives two rows). Each row is named for screen readers by its look's
// accessible text.
class MaintenanceListModel : public KeyedListModel<Maintenance>
{
public:
    using KeyedListModel::KeyedListModel;

protected:
    QString keyOf(const Maintenance& maintenance) const override { return maintenance.id; }
    QVariant itemData(const Maintenance& maintenance, int role) const override;
};
