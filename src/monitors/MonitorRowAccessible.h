#pragma once

#include <QAccessibleWidget>

class MonitorListView;
class MonitorRowView;

// A built row of the Monitors list as a screen reader finds it: a list item named by its monitor
// ("name, status, type") whose children are the row's own controls. Its parent is the list, not
// the viewport the widget lies on, so the row is found the same way down from the window and up
// from a focused button.
class MonitorRowAccessible : public QAccessibleWidget
{
public:
    explicit MonitorRowAccessible(MonitorRowView* row);

    // Registers the interface of the rows that lie in a list; once per process.
    static void install();

    // The list `row` lies in, or null for a row on its own.
    static MonitorListView* listOf(const MonitorRowView* row);

    QAccessibleInterface* parent() const override;
};
