#include "MonitorRowAccessible.h"

#include "MonitorListView.h"
#include "MonitorRowView.h"

namespace {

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
    static const bool installed = [] {
        QAccessible::installFactory(monitorRowFactory);
        return true;
    }();
    Q_UNUSED(installed);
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
