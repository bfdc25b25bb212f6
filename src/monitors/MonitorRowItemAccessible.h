#pragma once

#include "WidgetPartAccessible.h"

#include <QPointer>

class MonitorListView;

// A row of the Monitors list whose widget is not built (it lies far from the viewport), as a
// screen reader finds it: a list item that reads as its monitor ("name, status, type"), neither
// selectable nor focusable. Its one action, "SetFocus", builds the row, scrolls it into view and
// puts the focus on its first control, where its buttons can be reached.
class MonitorRowItemAccessible : public WidgetPartAccessible
{
public:
    MonitorRowItemAccessible(MonitorListView* view, int row);

    int row() const { return m_row; }

    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<MonitorListView> m_view;
    int m_row;
};
