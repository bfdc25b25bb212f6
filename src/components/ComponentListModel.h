#pragma once

#include "ComponentSection.h"
#include "KeyedListModel.h"

// The rows of the Components tab: each section's header followed by its components, matched by
// key across loads so the list keeps its place and its selection. Headers can be neither chosen
// nor selected; a screen reader reads a header's title, as a heading, and a component's name,
// status and description.
class ComponentListModel : public KeyedListModel<ComponentSection::Row>
{
public:
    using KeyedListModel::KeyedListModel;

    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    QString keyOf(const ComponentSection::Row& row) const override { return row.key; }
    QVariant itemData(const ComponentSection::Row& row, int role) const override;
};
