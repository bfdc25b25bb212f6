#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <iterator>
#include <numeric>

// The role under which a keyed list model gives each row's key (its record's id). A subclass's own
// roles lie below it.
inline constexpr int RowKeyRole = Qt::UserRole + 0x100;
// The role under which a list model says (true) that a row heads a section, such as a group's
// title: a screen reader reads it as a heading rather than as one of the list's items.
inline constexpr int RowHeadingRole = Qt::UserRole + 0x101;

// A list model over records of type T (a value type with operator==), each row known by a key
// that stays the same across loads (the record's id). A subclass says what a record's key is and
// what a row shows for each role; it feeds the model whole lists with setItems().
//
// setItems() never resets the model. It matches the new list against the rows shown by key and
// tells the view only what changed: the rows that left are removed, the rows whose order changed
// are moved in one layout change, the new rows are inserted, and a row whose record differs is
// reported by dataChanged. A view over the model therefore keeps its scroll position, its current
// row and its selection through a reload, and a reload that changes one record costs the view one
// repaint. Keys may repeat: the n-th row with a key matches the n-th record with it.
//
// The cost of setItems() is linear in the length of the lists, however many runs of rows change.
template <typename T>
class KeyedListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The records shown (not while setItems() is telling the view of a change: use itemAt()).
    const QList<T>& items() const { return m_items; }
    const T& itemAt(int row) const { return rowAt(row); }
    QString keyAt(int row) const { return keyOf(rowAt(row)); }

    // The first row with that key, or -1.
    int rowOfKey(const QString& key) const
    {
        for (qsizetype row = 0; row < rowCount(); ++row) {
            if (keyOf(rowAt(row)) == key)
                return int(row);
        }
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_items.size() + m_rest.size());
    }

    QVariant data(const QModelIndex& index, int role) const final
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const T& item = rowAt(index.row());
        if (role == RowKeyRole)
            return keyOf(item);
        return itemData(item, role);
    }

    // Shows `items`, in their order, telling the view only what changed (see above).
    void setItems(const QList<T>& items)
    {
        if (m_items.isEmpty() && items.isEmpty())
            return;
        if (m_items.isEmpty() || items.isEmpty()) {
            replaceAll(items);
            return;
        }
        if (sameKeys(items)) {
            updateChanged(items, {});
            return;
        }
        applyDiff(items);
    }

protected:
    virtual QString keyOf(const T& item) const = 0;
    // What the row of `item` shows under `role`; RowKeyRole is answered by the model itself.
    virtual QVariant itemData(const T& item, int role) const = 0;

private:
    void replaceAll(const QList<T>& items)
    {
        if (!m_items.isEmpty()) {
            beginRemoveRows({}, 0, int(m_items.size()) - 1);
            m_items.clear();
            endRemoveRows();
        }
        if (!items.isEmpty()) {
            beginInsertRows({}, 0, int(items.size()) - 1);
            m_items = items;
            endInsertRows();
        }
    }

    bool sameKeys(const QList<T>& items) const
    {
        if (items.size() != m_items.size())
            return false;
        for (qsizetype row = 0; row < items.size(); ++row) {
            if (keyOf(items.at(row)) != keyOf(m_items.at(row)))
                return false;
        }
        return true;
    }

    // m_items holds the records of `items`' keys in their order; `isNew` marks the rows inserted
    // just now, which need no dataChanged. Takes `items` and reports the rows whose record changed.
    void updateChanged(const QList<T>& items, const QList<bool>& isNew)
    {
        QList<bool> changed(items.size(), false);
        for (qsizetype row = 0; row < items.size(); ++row)
            changed[row] = !(isNew.isEmpty() ? false : isNew.at(row)) && !(m_items.at(row) == items.at(row));
        m_items = items;
        for (qsizetype row = 0; row < changed.size();) {
            if (!changed.at(row)) {
                ++row;
                continue;
            }
            qsizetype last = row;
            while (last + 1 < changed.size() && changed.at(last + 1))
                ++last;
            Q_EMIT dataChanged(index(int(row)), index(int(last)));
            row = last + 1;
        }
    }

    void applyDiff(const QList<T>& items)
    {
        // Where each shown row goes in the new list (-1: it leaves), matching keys by occurrence.
        QHash<QString, QList<int>> newRowsOfKey;
        newRowsOfKey.reserve(items.size());
        for (qsizetype row = 0; row < items.size(); ++row)
            newRowsOfKey[keyOf(items.at(row))].append(int(row));
        QHash<QString, int> seen;
        QList<int> target(m_items.size(), -1);
        QList<bool> isNew(items.size(), true);
        for (qsizetype row = 0; row < m_items.size(); ++row) {
            const QString key = keyOf(m_items.at(row));
            const int occurrence = seen[key]++;
            const auto found = newRowsOfKey.constFind(key);
            if (found != newRowsOfKey.cend() && occurrence < found->size()) {
                target[row] = found->at(occurrence);
                isNew[target[row]] = false;
            }
        }

        // The rows are walked from the top, each run of rows removed or inserted where the walk has
        // got to: the rows above are done, the rows below wait in m_rest (last row first, so taking
        // the next one is cheap). A list whose changes alternate with the rows kept thus costs its
        // length, not its length for each run.

        // 1. Remove the rows that left, run by run.
        startWalk();
        QList<int> staying;
        staying.reserve(target.size());
        for (qsizetype row = 0; row < target.size();) {
            if (target.at(row) >= 0) {
                staying.append(target.at(row));
                m_items.append(takeNextRow());
                ++row;
                continue;
            }
            qsizetype last = row;
            while (last + 1 < target.size() && target.at(last + 1) < 0)
                ++last;
            const int at = int(m_items.size());
            beginRemoveRows({}, at, at + int(last - row));
            m_rest.resize(m_rest.size() - (last - row + 1));
            endRemoveRows();
            row = last + 1;
        }

        // 2. Put the staying rows in their new order, in one layout change that moves the view's
        // current row and selection along.
        if (!std::is_sorted(staying.cbegin(), staying.cend()))
            reorder(staying);

        // 3. Insert the new rows, run by run; the rows before each run are in place by then.
        startWalk();
        for (qsizetype row = 0; row < items.size();) {
            if (!isNew.at(row)) {
                m_items.append(takeNextRow());
                ++row;
                continue;
            }
            qsizetype last = row;
            while (last + 1 < items.size() && isNew.at(last + 1))
                ++last;
            beginInsertRows({}, int(row), int(last));
            m_items.append(items.mid(row, last - row + 1));
            endInsertRows();
            row = last + 1;
        }

        // 4. Report the staying rows whose record changed.
        updateChanged(items, isNew);
    }

    // Moves every row to m_rest, last row first, for a walk from the top.
    void startWalk()
    {
        m_rest.clear();
        m_rest.reserve(m_items.size());
        std::move(m_items.rbegin(), m_items.rend(), std::back_inserter(m_rest));
        m_items.clear();
    }

    T takeNextRow()
    {
        T row = std::move(m_rest.last());
        m_rest.removeLast();
        return row;
    }

    // The row's record, during a walk as well.
    const T& rowAt(qsizetype row) const
    {
        return row < m_items.size() ? m_items.at(row) : m_rest.at(m_rest.size() - 1 - (row - m_items.size()));
    }

    void reorder(const QList<int>& target)
    {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<int> order(target.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return target.at(a) < target.at(b); });
        QList<int> newRow(target.size());
        QList<T> reordered;
        reordered.reserve(m_items.size());
        for (qsizetype position = 0; position < order.size(); ++position) {
            newRow[order.at(position)] = int(position);
            reordered.append(m_items.at(order.at(position)));
        }
        m_items = std::move(reordered);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from)
            to.append(this->index(newRow.at(index.row()), index.column()));
        changePersistentIndexList(from, to);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // The rows, in order: all of them, but during a walk (applyDiff) only those above where it
    // has got to, m_rest holding the others.
    QList<T> m_items;
    QList<T> m_rest;
};
