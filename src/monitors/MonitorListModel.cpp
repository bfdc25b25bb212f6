/*
 * Holds the monitors behind the Monitors tab's item view. setMonitors compares ids row by row: a
 * different count or order resets the model, otherwise each row is replaced in place.
 */
#include "MonitorListModel.h"

#include "MonitorLook.h"

MonitorListModel::MonitorListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

bool MonitorListModel::changesRows(const QList<Monitor>& monitors) const
{
    // For example, [a, b] against [b, a] has equal sizes, but the id at row 0 differs, so this
    // returns true.
    if (monitors.size() != m_monitors.size())
        return true;
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        if (monitors.at(i).id != m_monitors.at(i).id)
            return true;
    }
    return false;
}

void MonitorListModel::setMonitors(const QList<Monitor>& monitors)
{
    if (changesRows(monitors)) {
        beginResetModel();
        m_monitors = monitors;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < monitors.size(); ++i)
        replaceMonitor(i, monitors.at(i));
}

void MonitorListModel::replaceMonitor(qsizetype row, const Monitor& monitor)
{
    // An out-of-range row or an equal monitor is ignored, so dataChanged fires only for rows that
    // really changed.
    if (row < 0 || row >= m_monitors.size() || m_monitors.at(row) == monitor)
        return;
    m_monitors[row] = monitor;
    const QModelIndex changed = index(int(row));
    Q_EMIT dataChanged(changed, changed);
}

int MonitorListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_monitors.size());
}

QVariant MonitorListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or one with a parent yields an empty variant, as does any unlisted role.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Monitor& monitor = m_monitors.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return monitor.name;
    case Qt::AccessibleTextRole:
        return monitorAccessibleSummary(monitor);
    case idRole:
        return monitor.id;
    default:
        return {};
    }
}
