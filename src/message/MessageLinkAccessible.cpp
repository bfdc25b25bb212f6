#include "MessageLinkAccessible.h"

#include "MessageTextAccessible.h"
#include "MessageTextView.h"

#include <QWindow>

MessageLinkAccessible::MessageLinkAccessible(MessageTextView* view, int index)
    : m_view(view)
    , m_index(index)
{
}

bool MessageLinkAccessible::isValid() const
{
    return m_view && m_index < int(m_view->links().size());
}

QObject* MessageLinkAccessible::object() const
{
    return nullptr;
}

QWindow* MessageLinkAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* MessageLinkAccessible::focusChild() const
{
    return nullptr;
}

QAccessibleInterface* MessageLinkAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* MessageLinkAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessibleInterface* MessageLinkAccessible::child(int) const
{
    return nullptr;
}

int MessageLinkAccessible::childCount() const
{
    return 0;
}

int MessageLinkAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString MessageLinkAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name:
        return m_view->linkText(m_index);
    case QAccessible::Description:
    case QAccessible::Value:
        return m_view->links()[size_t(m_index)].href;
    default:
        return {};
    }
}

void MessageLinkAccessible::setText(QAccessible::Text, const QString&)
{
}

QRect MessageLinkAccessible::rect() const
{
    if (!isValid())
        return {};
    const MessageTextView::Link& link = m_view->links()[size_t(m_index)];
    auto* view = static_cast<MessageTextAccessible*>(QAccessible::queryAccessibleInterface(m_view.data()));
    return view->documentRect(link.from, link.to);
}

QAccessible::Role MessageLinkAccessible::role() const
{
    return QAccessible::Link;
}

QAccessible::State MessageLinkAccessible::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.linked = true;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.focused = m_view->hasFocus() && m_view->focusedLink() == m_index;
    state.invisible = !m_view->isVisible();
    return state;
}

void* MessageLinkAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList MessageLinkAccessible::actionNames() const
{
    return {pressAction()};
}

void MessageLinkAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction() && isValid())
        m_view->activateLink(m_index);
}

QStringList MessageLinkAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}
