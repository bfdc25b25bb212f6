#pragma once

#include "KeyedListModel.h"
#include "StatusPageOverviewView.h"

// The Overview's active incidents and running maintenances as list rows, matched by their
// record's id across redraws so the page keeps its scroll position. The rows are read, never
// chosen: they open nothing, so none can be selected.
class ActivityListModel : public KeyedListModel<StatusPageOverviewView::ActivityRow>
{
public:
    using KeyedListModel::KeyedListModel;

    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    QString keyOf(const StatusPageOverviewView::ActivityRow& row) const override { return row.key; }
    QVariant itemData(const StatusPageOverviewView::ActivityRow& row, int role) const override;
};
