/*
 * Presents a MonitorRowView to accessibility as a list item whose parent is its MonitorListView
 * and whose children are its visible, non-window child widgets in ReadingOrder. A factory
 * registered once per process builds this interface only for rows lying in such a list.
 * childCount, child and indexOfChild each recompute the shown list, so they agree as long as the
 * row is unchanged between calls.
 */
#include "MonitorRowAccessible.h"

#include "MonitorListView.h"
#include "MonitorRowView.h"
#include "ReadingOrder.h"

namespace {

// Returning null leaves other classes, and rows outside a list, to whatever interface Qt would
// otherwise pick.
QAccessibleInterface* monitorRowFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("MonitorRowView"))
        return nullptr;
    auto* row = qobject_cast<MonitorRowView*>(object);
    return row && MonitorRowAccessible::listOf(row) ? new MonitorRowAccessible(row) : nullptr;
}

} // namespace

MonitorRowAccessible::MonitorRowAccessible(MonitorRowView* row)
    : QAccessibleWidget(row, QAccessible::ListItem)
{
}

void MonitorRowAccessible::install()
{
    // A function-local static initialiser runs once, so repeated calls install the factory only
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(monitorRowFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

MonitorListView* MonitorRowAccessible::listOf(const MonitorRowView* row)
{
    // A row lies on the list's viewport, so its list is the viewport's parent; a row with no
    // parent widget yields null.
    const QWidget* viewport = row->parentWidget();
    return viewport ? qobject_cast<MonitorListView*>(viewport->parentWidget()) : nullptr;
}

QAccessibleInterface* MonitorRowAccessible::parent() const
{
    if (MonitorListView* list = listOf(static_cast<const MonitorRowView*>(widget())))
        return QAccessible::queryAccessibleInterface(list);
    return QAccessibleWidget::parent();
}

QList<QWidget*> MonitorRowAccessible::shownChildren() const
{
    // In the order the row shows them: the badges and the panel, made when first wanted, between
    // the header and the buttons below them.
    QList<QWidget*> shown = ReadingOrder::children(widget());
    shown.removeIf([row = widget()](const QWidget* part) { return part->isWindow() || !part->isVisibleTo(row); });
    return shown;
}

int MonitorRowAccessible::childCount() const
{
    return int(shownChildren().size());
}

QAccessibleInterface* MonitorRowAccessible::child(int index) const
{
    const QList<QWidget*> shown = shownChildren();
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
}

int MonitorRowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return child ? int(shownChildren().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
}
