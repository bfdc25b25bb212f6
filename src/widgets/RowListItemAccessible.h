#pragma once

#include "WidgetPartAccessible.h"

#include <QPersistentModelIndex>
#include <QPointer>

class RowListView;

// A row of a RowListView as a screen reader finds it, the same object for as long as the row lasts: named by the model's Qt::AccessibleTextRole,
// a heading where the model marks the row so (RowHeadingRole), else a list item. Only a row that
// opens something is selectable and focusable, and only such a row has actions: "SetFocus" makes
// it the current row of the focused list, "Press" opens it as a click does. A header, a summary or
// a row that is only read claims none of that.
class RowListItemAccessible : public WidgetPartAccessible
{
public:
    RowListItemAccessible(RowListView* view, const QModelIndex& index);

    // The row it stands for now: it follows its row as rows come, go and move; -1 once the row is
    // gone.
    int row() const { return m_index.isValid() ? m_index.row() : -1; }

    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QModelIndex index() const;
    bool opens() const;

    QPointer<RowListView> m_view;
    QPersistentModelIndex m_index;
};
