#pragma once

class QAccessibleInterface;

// A list view that tells a screen reader itself what its rows are (see RowListAccessible): one
// child per row of its model, in the list's order, whatever the view paints or places over them.
class AccessibleRowList
{
public:
    virtual ~AccessibleRowList() = default;

    virtual int accessibleRowCount() const = 0;
    // What a screen reader finds at `row`; null when there is no such row.
    virtual QAccessibleInterface* accessibleRow(int row) const = 0;
    // The row that `child` stands for, or -1 when it is none of the rows.
    virtual int accessibleRowIndex(const QAccessibleInterface* child) const = 0;

protected:
    AccessibleRowList() = default;
    AccessibleRowList(const AccessibleRowList&) = default;
    AccessibleRowList& operator=(const AccessibleRowList&) = default;
};
