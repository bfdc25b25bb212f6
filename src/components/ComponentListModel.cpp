#include "ComponentListModel.h"

#include "ComponentRowDelegate.h"

Qt::ItemFlags ComponentListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A header opens nothing: the keys pass over it and it never becomes the current row.
    if (itemAt(index.row()).isHeader)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant ComponentListModel::itemData(const ComponentSection::Row& row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole:
        return row.isHeader ? row.title : ComponentRowDelegate::accessibleText(row.component);
    case RowHeadingRole:
        return row.isHeader;
    case ComponentRowDelegate::rowRole:
        return QVariant::fromValue(row);
    default:
        return {};
    }
}
