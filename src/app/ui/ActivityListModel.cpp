/*
 * Serves each activity row's title for display, a combined spoken text, and the whole row under
 * the delegate's role for painting; rows are enabled but never selectable.
 */
#include "ActivityListModel.h"

#include "ActivityRowDelegate.h"

Qt::ItemFlags ActivityListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant ActivityListModel::itemData(const StatusPageOverviewView::ActivityRow& row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole:
        return ActivityRowDelegate::accessibleText(row);
    case ActivityRowDelegate::rowRole:
        return QVariant::fromValue(row);
    default:
        return {};
    }
}
