/*
 * Answers a screen reader for one row of a RowListView, reading everything from the model through
 * a persistent index so it stays with its row. index() turns invalid once the view is destroyed or
 * shows another model, and each query then answers empty or invalid. opens() gates state and
 * actions: only a row that isOpenable() accepts claims focus or selection and offers Press and
 * SetFocus, which go through the view's own setCurrentIndex() and openRow().
 */
#include "RowListItemAccessible.h"

#include "KeyedListModel.h"
#include "RowListView.h"

#include <QItemSelectionModel>
#include <QWindow>

RowListItemAccessible::RowListItemAccessible(RowListView* view, const QModelIndex& index)
    : WidgetPartAccessible(view)
    , m_view(view)
    , m_index(index)
{
}

QModelIndex RowListItemAccessible::index() const
{
    // The model check stops this object from answering for a model the view no longer shows after
    // a later setModel().
    if (!m_view || m_index.model() != m_view->model())
        return {};
    return m_index;
}

bool RowListItemAccessible::opens() const
{
    return RowListView::isOpenable(index());
}

bool RowListItemAccessible::isValid() const
{
    return index().isValid();
}

QString RowListItemAccessible::text(QAccessible::Text t) const
{
    const QModelIndex at = index();
    if (!at.isValid())
        return {};
    switch (t) {
    case QAccessible::Name: {
        const QVariant name = at.data(Qt::AccessibleTextRole);
        // An empty but valid accessible text still counts as given; only a missing one falls back
        // to the display text.
        return name.isValid() ? name.toString() : at.data(Qt::DisplayRole).toString();
    }
    case QAccessible::Description:
        return at.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

QRect RowListItemAccessible::rect() const
{
    const QModelIndex at = index();
    if (!at.isValid())
        return {};
    const QRect item = m_view->visualRect(at);
    // visualRect() is in viewport coordinates, so only the corner is mapped to the screen; the
    // size carries over unchanged.
    return QRect(m_view->viewport()->mapToGlobal(item.topLeft()), item.size());
}

QAccessible::Role RowListItemAccessible::role() const
{
    // An invalid index yields an invalid QVariant, whose toBool() is false, so a gone row reads as
    // a list item.
    return index().data(RowHeadingRole).toBool() ? QAccessible::Heading : QAccessible::ListItem;
}

QAccessible::State RowListItemAccessible::state() const
{
    QAccessible::State state;
    const QModelIndex at = index();
    if (!at.isValid()) {
        state.invalid = true;
        return state;
    }
    const QRect item = m_view->visualRect(at);
    // A row scrolled out of the viewport, or any row of a hidden view, is reported offscreen.
    state.offscreen = !m_view->isVisible() || !m_view->viewport()->rect().intersects(item);
    if (opens()) {
        state.focusable = true;
        state.focused = m_view->hasFocus() && m_view->currentIndex() == at;
        if (m_view->selectionMode() != QAbstractItemView::NoSelection) {
            const QItemSelectionModel* selection = m_view->selectionModel();
            state.selectable = true;
            state.selected = selection && selection->isSelected(at);
        }
    }
    return state;
}

QStringList RowListItemAccessible::actionNames() const
{
    if (!opens())
        return {};
    return {pressAction(), setFocusAction()};
}

void RowListItemAccessible::doAction(const QString& actionName)
{
    if (!opens())
        return;
    if (actionName == setFocusAction()) {
        m_view->setCurrentIndex(index());
        // The row is made current before the focus moves, so focusInEvent() finds an openable
        // current row and does not replace it with the first openable one.
        m_view->setFocus(Qt::OtherFocusReason);
    } else if (actionName == pressAction()) {
        m_view->openRow(index());
    }
}

QStringList RowListItemAccessible::keyBindingsForAction(const QString&) const
{
    // No keys are named for either action.
    return {};
}
