/*
 * Exposes one link of a MessageTextView to assistive tools by its index in the view's built links.
 * It reads the link's name, address and box from the view on every call instead of keeping copies.
 * Its box is measured by the view's own accessible interface, and its one press action activates
 * the link in the view.
 */
#include "MessageLinkAccessible.h"

#include "MessageTextAccessible.h"
#include "MessageTextView.h"

#include <QWindow>

MessageLinkAccessible::MessageLinkAccessible(MessageTextView* view, int index)
    : WidgetPartAccessible(view)
    , m_view(view)
    , m_index(index)
{
}

bool MessageLinkAccessible::isValid() const
{
    // The guarded pointer clears when the view is destroyed, and a rebuild can leave fewer links
    // than the index; either way every getter here returns empty.
    return m_view && m_index < int(m_view->builtLinks().size());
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
        return m_view->builtLinks()[size_t(m_index)].href;
    default:
        return {};
    }
}

QRect MessageLinkAccessible::rect() const
{
    if (!isValid())
        return {};
    const MessageTextView::Link& link = m_view->builtLinks()[size_t(m_index)];
    // The box is measured by the view's interface, so link boxes and character boxes use one rule;
    // the cast relies on MessageTextAccessible's factory having been installed.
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
