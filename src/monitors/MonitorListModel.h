#pragma once

#include "Monitor.h"

#include <QAbstractListModel>
#include <QList>

// The Monitors tab's rows as an item model: one row per monitor, in the list model's order. A row
// reads as its monitor's name and, for a screen reader, as "name, status, type". A new list with
// the same ids in the same order only reports the rows whose monitor changed, so the view keeps
// its layout; any other list resets the model.
class MonitorListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The monitor's id.
    static constexpr int idRole = Qt::UserRole;

    explicit MonitorListModel(QObject* parent = nullptr);

    const QList<Monitor>& monitors() const { return m_monitors; }
    // Whether `monitors` lists other ids, or the same in another order, than the model holds.
    bool changesRows(const QList<Monitor>& monitors) const;
    void setMonitors(const QList<Monitor>& monitors);
    void replaceMonitor(qsizetype row, const Monitor& monitor);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Monitor> m_monitors;
};
