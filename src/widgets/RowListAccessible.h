#pragma once

#include <QAccessibleWidget>

class AccessibleRowList;
class QAbstractItemView;

// What a screen reader finds for a list view that implements AccessibleRowList: a list whose
// children are the view's rows, in order, as the view gives them. Qt's own interface for item views
// reads every cell of the model alike (the same role, each claiming a selection and a focus of its
// own); this one lets each row say what it is, so a section's title reads as a heading and a row
// that opens nothing claims neither.
class RowListAccessible : public QAccessibleWidget
{
public:
    RowListAccessible(QAbstractItemView* view, const AccessibleRowList* rows);

    // Registers the interface for every such view and its viewport; once per process.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // The current row while the list itself holds the focus, else what holds it inside the list.
    QAccessibleInterface* focusChild() const override;

private:
    QAbstractItemView* view() const;

    const AccessibleRowList* m_rows;
};
