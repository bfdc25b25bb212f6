#include "MonitorRowItemAccessible.h"

#include "MonitorListModel.h"
#include "MonitorListView.h"

#include <QWidget>
#include <QWindow>

MonitorRowItemAccessible::MonitorRowItemAccessible(MonitorListView* view, int row)
    : m_view(view)
    , m_row(row)
{
}

bool MonitorRowItemAccessible::isValid() const
{
    return m_view && m_row >= 0 && m_row < m_view->listModel()->rowCount();
}

QObject* MonitorRowItemAccessible::object() const
{
    return nullptr;
}

QWindow* MonitorRowItemAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* MonitorRowItemAccessible::focusChild() const
{
    return nullptr;
}

QAccessibleInterface* MonitorRowItemAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* MonitorRowItemAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessibleInterface* MonitorRowItemAccessible::child(int) const
{
    return nullptr;
}

int MonitorRowItemAccessible::childCount() const
{
    return 0;
}

int MonitorRowItemAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString MonitorRowItemAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    return m_view->listModel()->index(m_row).data(Qt::AccessibleTextRole).toString();
}

void MonitorRowItemAccessible::setText(QAccessible::Text, const QString&)
{
}

QRect MonitorRowItemAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect item = m_view->visualRect(m_view->listModel()->index(m_row));
    return QRect(m_view->viewport()->mapToGlobal(item.topLeft()), item.size());
}

QAccessible::Role MonitorRowItemAccessible::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State MonitorRowItemAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QRect item = m_view->visualRect(m_view->listModel()->index(m_row));
    state.offscreen = !m_view->isVisible() || !m_view->viewport()->rect().intersects(item);
    return state;
}

void* MonitorRowItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList MonitorRowItemAccessible::actionNames() const
{
    return {setFocusAction()};
}

void MonitorRowItemAccessible::doAction(const QString& actionName)
{
    if (actionName != setFocusAction() || !isValid())
        return;
    // Building the row retires this item: nothing of it is read after the call.
    MonitorListView* view = m_view;
    const int row = m_row;
    view->focusRow(row, 0, Qt::OtherFocusReason);
}

QStringList MonitorRowItemAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}
