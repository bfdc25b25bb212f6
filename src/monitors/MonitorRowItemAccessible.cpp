/*
 * Gives a row of a MonitorListView that has no built widget an accessible list item. It reads its
 * name from the model's AccessibleTextRole, places itself at the row's visual rectangle in global
 * coordinates, and offers one focus action that asks the view to focus the row. Each query checks
 * validity first, because the view can be destroyed or the model can shrink while the item lives.
 */
#include "MonitorRowItemAccessible.h"

#include "MonitorListModel.h"
#include "MonitorListView.h"

#include <QWidget>
#include <QWindow>

MonitorRowItemAccessible::MonitorRowItemAccessible(MonitorListView* view, int row)
    : WidgetPartAccessible(view)
    , m_view(view)
    , m_row(row)
{
}

bool MonitorRowItemAccessible::isValid() const
{
    return m_view && m_row >= 0 && m_row < m_view->listModel()->rowCount();
}

QString MonitorRowItemAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    return m_view->listModel()->index(m_row).data(Qt::AccessibleTextRole).toString();
}

QRect MonitorRowItemAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect item = m_view->visualRect(m_view->listModel()->index(m_row));
    // visualRect is in viewport coordinates, so the top-left is mapped through the viewport to get
    // screen coordinates.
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
    // The item reports offscreen when the view is hidden or the row's rectangle lies outside the
    // viewport.
    state.offscreen = !m_view->isVisible() || !m_view->viewport()->rect().intersects(item);
    return state;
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
