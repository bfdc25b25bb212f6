#pragma once

#include <QAccessibleWidget>

class MonitorListView;

// What a screen reader finds in the Monitors list: one child per monitor, in list order. A row
// that is built is its row widget, with the row's buttons, labels and panel inside; a row not
// built yet is a named item (see MonitorRowItemAccessible). No child claims a selection or a
// focus of its own: the list has none, only the rows' controls take the focus.
class MonitorListAccessible : public QAccessibleWidget
{
public:
    explicit MonitorListAccessible(MonitorListView* view);

    // Registers the interfaces of the list, its viewport and its rows; once per process.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    MonitorListView* view() const;
};
