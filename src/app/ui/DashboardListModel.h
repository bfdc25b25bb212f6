#pragma once

#include "DashboardListDelegate.h"
#include "KeyedListModel.h"

// The dashboard's list: the account's summary, the "Status Pages" header and one row per page,
// each page matched by its id across refreshes so the list keeps its place and its selection.
// Only page rows can be chosen; a screen reader reads the header as a heading.
class DashboardListModel : public KeyedListModel<DashboardListDelegate::Row>
{
public:
    using KeyedListModel::KeyedListModel;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The row of the page with that id, or -1.
    int rowOfPage(const QString& pageId) const { return rowOfKey(QStringLiteral("page:") + pageId); }

protected:
    QString keyOf(const DashboardListDelegate::Row& row) const override { return row.key; }
    QVariant itemData(const DashboardListDelegate::Row& row, int role) const override;
};
