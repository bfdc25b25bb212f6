/*
 * Supplies the fixed answers shared by accessible parts a widget paints itself: no QObject,
 * children, focus child or hit-testing, and text changes are ignored. Window and parent come from
 * the owning widget through a guarded pointer, so both answer null once that widget is destroyed.
 */
#include "WidgetPartAccessible.h"

#include <QWidget>
#include <QWindow>

WidgetPartAccessible::WidgetPartAccessible(QWidget* owner)
    : m_owner(owner)
{
}

QObject* WidgetPartAccessible::object() const
{
    return nullptr;
}

QWindow* WidgetPartAccessible::window() const
{
    return m_owner ? m_owner->window()->windowHandle() : nullptr;
}

QAccessibleInterface* WidgetPartAccessible::focusChild() const
{
    return nullptr;
}

QAccessibleInterface* WidgetPartAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* WidgetPartAccessible::parent() const
{
    return m_owner ? QAccessible::queryAccessibleInterface(m_owner.data()) : nullptr;
}

QAccessibleInterface* WidgetPartAccessible::child(int) const
{
    return nullptr;
}

int WidgetPartAccessible::childCount() const
{
    return 0;
}

int WidgetPartAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

void WidgetPartAccessible::setText(QAccessible::Text, const QString&)
{
}

void* WidgetPartAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the action interface is offered; every other type answers null.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}
