#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

class QWidget;

// What a screen reader reaches of a part a widget draws itself (a row of a list, a link in a text):
// no object and no children of its own, the widget's window, the widget's interface as its parent,
// a text that cannot be set, and actions (the part's own say which). What the part is, where it is
// and what it does stays with each kind of part.
class WidgetPartAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    explicit WidgetPartAccessible(QWidget* owner);

    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    void* interface_cast(QAccessible::InterfaceType type) override;

private:
    QPointer<QWidget> m_owner;
};
