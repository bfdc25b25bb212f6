/*
 * Supplies the keyed list model's flags and data for each row. Only page rows are enabled and
 * selectable. Every role is answered from the Row the model stores.
 */
#include "DashboardListModel.h"

#include "StatusPageRow.h"

using Kind = DashboardListDelegate::Row::Kind;

Qt::ItemFlags DashboardListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The summary and the header open nothing: the keys pass over them and neither ever becomes
    // the current row.
    switch (itemAt(index.row()).kind) {
    case Kind::summary:
    case Kind::header:
        return Qt::NoItemFlags;
    case Kind::page:
        break;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant DashboardListModel::itemData(const DashboardListDelegate::Row& row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    // Summary and header rows give the same text to both roles; a page row shows its name but is
    // read with StatusPageRow's fuller accessible text.
    case Qt::AccessibleTextRole:
        switch (row.kind) {
        case Kind::summary:
            return row.summaryText;
        case Kind::header:
            return DashboardListDelegate::headerText();
        case Kind::page:
            return role == Qt::DisplayRole ? row.page.name : StatusPageRow::accessibleText(row.page);
        }
        return {};
    // True only for the header row, which lets a screen reader treat it as a heading.
    case RowHeadingRole:
        return row.kind == Kind::header;
    case DashboardListDelegate::rowRole:
        // The whole Row, which the delegate reads to paint and size the row.
        return QVariant::fromValue(row);
    default:
        return {};
    }
}
