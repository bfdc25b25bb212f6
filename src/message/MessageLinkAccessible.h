#pragma once

#include "WidgetPartAccessible.h"

#include <QPointer>

class MessageTextView;

// A link of a message's text, as a screen reader finds it: it reads as its text, with its
// address as its description and value, is focused while the keyboard is on it, and its one
// action opens it as a click would.
class MessageLinkAccessible : public WidgetPartAccessible
{
public:
    MessageLinkAccessible(MessageTextView* view, int index);

    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<MessageTextView> m_view;
    int m_index;
};
