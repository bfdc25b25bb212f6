#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

class MonitorListView;

// A row of the Monitors list whose widget is not built (it lies far from the viewport), as a
// screen reader finds it: a list item that reads as its monitor ("name, status, type"), neither
// selectable nor focusable. Its one action, "SetFocus", builds the row, scrolls it into view and
// puts the focus on its first control, where its buttons can be reached.
class MonitorRowItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MonitorRowItemAccessible(MonitorListView* view, int row);

    int row() const { return m_row; }

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<MonitorListView> m_view;
    int m_row;
};
