#pragma once

#include <QAccessibleWidget>

class MonitorListView;
class MonitorRowView;

// A built row of the Monitors list as a screen reader finds it: a list item named by its monitor
// ("name, status, type") whose children are the row's own parts in the order it shows them, as far
// as they show: a part hidden for now (the spinner that stands in for the latency button while a
// window loads, the badges and the panel before they are wanted) would stand in the tree taking no
// room, the spinner under the button's own name. Its parent is the list, not the viewport the
// widget lies on, so the row is found the same way down from the window and up from a focused
// button.
class MonitorRowAccessible : public QAccessibleWidget
{
public:
    explicit MonitorRowAccessible(MonitorRowView* row);

    // Registers the interface of the rows that lie in a list; once per process.
    static void install();

    // The list `row` lies in, or null for a row on its own.
    static MonitorListView* listOf(const MonitorRowView* row);

    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QList<QWidget*> shownChildren() const;
};
