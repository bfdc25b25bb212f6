#include "MonitorRowAccessible.h"

#include "MonitorListView.h"
#include "MonitorRowView.h"

MonitorRowAccessible::MonitorRowAccessible(MonitorRowView* row)
    : QAccessibleWidget(row, QAccessible::ListItem)
{
}

MonitorListView* MonitorRowAccessible::listOf(const MonitorRowView* row)
{
    const QWidget* viewport = row->parentWidget();
    return viewport ? qobject_cast<MonitorListView*>(viewport->parentWidget()) : nullptr;
}

QAccessibleInterface* MonitorRowAccessible::parent() const
{
    if (MonitorListView* list = listOf(static_cast<const MonitorRowView*>(widget())))
        return QAccessible::queryAccessibleInterface(list);
    return QAccessibleWidget::parent();
}
