#pragma once

#include "KeyedListModel.h"
#include "StatusPageOverviewView.h"

// The Overview's active incidents and running maintenances as list rows, matched by their
// record's id across redraws so the list keeps its selection and the page its scroll position.
class ActivityListModel : public KeyedListModel<StatusPageOverviewView::ActivityRow>
{
public:
    using KeyedListModel::KeyedListModel;

protected:
    QString keyOf(const StatusPageOverviewView::ActivityRow& row) const override { return row.key; }
    QVariant itemData(const StatusPageOverviewView::ActivityRow& row, int role) const override;
};
