/*
 * Gives the Monitors list, its scroll viewport and its row widgets their screen-reader interfaces
 * through one registered factory, and answers the list's child queries through the view. The child
 * count comes from the model, each child from the view's accessibleRow, and a hit test maps a
 * screen point to the row under it.
 */
#include "MonitorListAccessible.h"

#include "MonitorListModel.h"
#include "MonitorListView.h"
#include "MonitorRowAccessible.h"
#include "MonitorRowItemAccessible.h"
#include "MonitorRowView.h"

#include <QString>

namespace {

QAccessibleInterface* monitorListFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("MonitorListView")) {
        if (auto* view = qobject_cast<MonitorListView*>(object))
            return new MonitorListAccessible(view);
    } else if (className == QLatin1String("MonitorRowView")) {
        auto* row = qobject_cast<MonitorRowView*>(object);
        // A row widget gets this interface only while it sits in a list; otherwise the factory
        // returns null and leaves it to other factories.
        if (row && MonitorRowAccessible::listOf(row))
            return new MonitorRowAccessible(row);
    } else if (className == QLatin1String("QWidget")
               && object->objectName() == QLatin1String("qt_scrollarea_viewport")) {
        // The item views' own interface would read the viewport as the model's cells.
        if (auto* view = qobject_cast<MonitorListView*>(object->parent()))
            return new MonitorListAccessible(view);
    }
    return nullptr;
}

} // namespace

MonitorListAccessible::MonitorListAccessible(MonitorListView* view)
    : QAccessibleWidget(view, QAccessible::List)
{
}

void MonitorListAccessible::install()
{
    // The static's initializer runs once, so repeated install calls add the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(monitorListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

MonitorListView* MonitorListAccessible::view() const
{
    return static_cast<MonitorListView*>(widget());
}

int MonitorListAccessible::childCount() const
{
    return view()->listModel()->rowCount();
}

QAccessibleInterface* MonitorListAccessible::child(int index) const
{
    return view()->accessibleRow(index);
}

int MonitorListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // A built row is found through the view's widget index. An item for an unbuilt row counts only
    // while the view still hands out that same item for its row, so a stale item reads as -1.
    if (auto* row = qobject_cast<const MonitorRowView*>(child->object()))
        return view()->rowOf(row);
    if (auto* item = dynamic_cast<const MonitorRowItemAccessible*>(child)) {
        const int row = item->row();
        if (view()->accessibleRow(row) == child)
            return row;
    }
    return -1;
}

QAccessibleInterface* MonitorListAccessible::childAt(int x, int y) const
{
    // x and y are screen coordinates, mapped into the viewport; a point below the last row gives
    // null.
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}
