#pragma once

#include "AccessibleRowList.h"

#include <QAccessible>
#include <QHash>
#include <QListView>
#include <QString>

// The list view of the app's long lists: one column of rows painted by a delegate, each opened by
// a click or by Return on the current row, through one signal. Rows may differ in height; they take
// the view's width, and a delegate returning a width of 0 never causes sideways scrolling. After
// rows change (data, insertions, removals) the list view measures every row again, once, on the
// next turn of the event loop, so a row whose data changed gets its new height. Nothing here asks
// for a row's place while rows change: that would run the whole layout at once for each change.
//
// A keyed model (RowKeyRole, see KeyedListModel) keeps the view's place through reloads by itself.
// Should a model reset anyway, the view puts the current row back on the row with the same key and
// scrolls that row's key back to the top it had, so a reload never loses the user's place.
//
// The keys work the list as a row widget's list worked: Tab and Shift+Tab enter and leave it as one
// stop; inside it the arrows, Page Up/Down, Home and End move the current row, which the view
// keeps in sight and its delegate frames. Only rows that open something (enabled and selectable)
// ever become current: a header or a summary is passed over, and on entering the list the first
// such row in view becomes current. A reload that removes the current row moves it to the
// neighbouring one.
//
// What a screen reader reads for a row is the model's Qt::AccessibleTextRole; a row the model marks
// with RowHeadingRole reads as a heading, and only rows that open something claim a focus or a
// selection (RowListItemAccessible). Moving the current row, or entering the list, tells a screen
// reader which row is focused now.
class RowListView : public QListView, public AccessibleRowList
{
    Q_OBJECT

public:
    explicit RowListView(QWidget* parent = nullptr);
    ~RowListView() override;

    void setModel(QAbstractItemModel* model) override;

    // The key (RowKeyRole) of the current row, or an empty text.
    QString currentKey() const;
    // Makes the row with that key current and selected; false when no row has it.
    bool setCurrentKey(const QString& key);

    // Whether the row opens something, and so can become current: its flags make it enabled and
    // selectable.
    static bool isOpenable(const QModelIndex& index);
    // Makes the row current and opens it, as a click on it does; nothing for a row that opens
    // nothing.
    void openRow(const QModelIndex& index);

    int accessibleRowCount() const override;
    QAccessibleInterface* accessibleRow(int row) const override;
    int accessibleRowIndex(const QAccessibleInterface* child) const override;

Q_SIGNALS:
    // The user opened the row: a left click on it, or Return or Enter while it is current.
    void rowOpened(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Rows arriving in a focused list without a current row give it one, as entering it would.
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    // A changed row that holds a widget is laid out at once (see the .cpp).
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    // Tells a screen reader that the current row holds the focus, while the list holds it.
    void announceCurrentRow();
    // Files each row's interface under the row it stands for now, once rows came, went or moved;
    // drops those whose row is gone. Done when a screen reader next asks, so a reload of many runs
    // of rows refiles once, not once per run.
    void refileAccessibleRows() const;
    void markAccessibleRowsStale() { m_accessibleRowsStale = true; }
    void forgetAccessibleRows();
    int rowOfKey(const QString& key) const;
    // The first openable row from `row` on, going `step` rows at a time; invalid when there is none.
    QModelIndex openableFrom(int row, int step) const;
    // Makes the first openable row in sight (else the first at all) current, without selecting it,
    // when no openable row is current.
    void takeFirstOpenableRow();
    void rememberPlace();
    void restorePlace();

    // The interfaces of the rows a screen reader asked for, by the row each stands for.
    mutable QHash<int, QAccessible::Id> m_accessibleRows;
    mutable bool m_accessibleRowsStale = false;
    QString m_keptCurrentKey;
    QString m_keptTopKey;
    int m_keptTopOffset = 0;
};
