/*
 * Gives a screen reader a list interface for item views that also implement AccessibleRowList,
 * through a factory that Qt asks for each object's interface. The factory answers for the view
 * itself and for its scroll area viewport, and both get the view as their widget. The child
 * queries pass straight to the row list; only hit testing and focus read the view.
 */
#include "RowListAccessible.h"

#include "AccessibleRowList.h"

#include <QAbstractItemView>
#include <QString>

namespace {

// Null when the object is not an item view or its class does not implement AccessibleRowList.
const AccessibleRowList* rowsOf(QObject* object)
{
    auto* view = qobject_cast<QAbstractItemView*>(object);
    return view ? dynamic_cast<const AccessibleRowList*>(view) : nullptr;
}

QAccessibleInterface* rowListFactory(const QString& className, QObject* object)
{
    // Returning null leaves the object to Qt's other factories and its built-in interfaces.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (const AccessibleRowList* rows = rowsOf(object))
        return new RowListAccessible(static_cast<QAbstractItemView*>(object), rows);
    if (className == QLatin1String("QWidget") && object->objectName() == QLatin1String("qt_scrollarea_viewport")) {
        // Qt would read the viewport as the model's cells again.
        if (const AccessibleRowList* rows = rowsOf(object->parent()))
            return new RowListAccessible(static_cast<QAbstractItemView*>(object->parent()), rows);
    }
    return nullptr;
}

} // namespace

RowListAccessible::RowListAccessible(QAbstractItemView* view, const AccessibleRowList* rows)
    : QAccessibleWidget(view, QAccessible::List)
    , m_rows(rows)
{
}

void RowListAccessible::install()
{
    // The static initializer runs once however many views call install(), so the factory is never
    // registered twice.
    static const bool installed = [] {
        QAccessible::installFactory(rowListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QAbstractItemView* RowListAccessible::view() const
{
    return static_cast<QAbstractItemView*>(widget());
}

int RowListAccessible::childCount() const
{
    return m_rows->accessibleRowCount();
}

QAccessibleInterface* RowListAccessible::child(int index) const
{
    return m_rows->accessibleRow(index);
}

int RowListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return child ? m_rows->accessibleRowIndex(child) : -1;
}

QAccessibleInterface* RowListAccessible::childAt(int x, int y) const
{
    // The point arrives in screen coordinates, and indexAt() measures in the viewport's
    // coordinates.
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* RowListAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    if (view()->hasFocus() && current.isValid()) {
        if (QAccessibleInterface* row = child(current.row()))
            return row;
    }
    // Used when the list lacks the focus, has no current row, or the row list gives no interface
    // for that row.
    return QAccessibleWidget::focusChild();
}
