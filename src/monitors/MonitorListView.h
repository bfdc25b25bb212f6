#pragma once

#include "AccessibleRowList.h"
#include "Monitor.h"

#include <QAccessible>
#include <QHash>
#include <QList>
#include <QListView>

#include <functional>

class MonitorListModel;
class MonitorRowDelegate;
class MonitorRowView;

// The Monitors tab's list: an item view over the page's monitors whose rows near the viewport are
// row widgets (with their buttons and metrics panel) laid over the items; rows further away are
// not built at all, so a load costs what is on screen, not the length of the list.
//
// A screen reader finds one child per monitor (RowListAccessible): the row widget with its buttons
// where it is built, else an item named after the monitor.
//
// The keyboard walks the rows' controls in list order, whatever order the rows were built in: the
// list is one stop of the window's Tab order, arriving there moves on to the first control of the
// first row (Shift+Tab: the last control of the last row), and Tab and Shift+Tab from a control go
// to the next or previous control, building and scrolling in the row they reach, and past either
// end leave the list. Home, End, Page Up and Page Down move the focus by rows. The row holding the
// focus is scrolled into view and framed. Should a reload remove that row, the focus goes to the
// same control of its neighbour.
//
// A reload matches rows by id, in order (a repeated id takes the next row of that id), so a row
// keeps its widget, loaded metrics and open panel, and the row at the top of the viewport stays
// where it was. A row widget that scrolls far away is dropped again unless its panel was opened,
// since then it holds state that cannot be rebuilt from the monitor alone. A row whose button
// takes the keyboard focus scrolls into view.
class MonitorListView : public QListView, public AccessibleRowList
{
    Q_OBJECT

public:
    // Makes the widget of a row being built; the view owns it.
    using RowFactory = std::function<MonitorRowView*(const Monitor& monitor, QWidget* parent)>;

    explicit MonitorListView(RowFactory makeRow, QWidget* parent = nullptr);

    MonitorListModel* listModel() const { return m_model; }
    void setMonitors(const QList<Monitor>& monitors);
    void replaceMonitor(qsizetype row, const Monitor& monitor);

    // The widget of a row; null while the row is far from the viewport.
    MonitorRowView* rowWidget(int row) const { return m_widgets.value(row); }
    // The row widgets that exist, in list order.
    QList<MonitorRowView*> builtRows() const;
    // The model row of a built row widget, or -1.
    int rowOf(const MonitorRowView* rowWidget) const;

    int accessibleRowCount() const override;
    // What a screen reader finds at `row`: the row widget's interface, or the row's named item
    // while the row is not built.
    QAccessibleInterface* accessibleRow(int row) const override;
    int accessibleRowIndex(const QAccessibleInterface* child) const override;

    // Puts the focus on a control of `row` (building the row and scrolling it into view): the
    // `control`-th of the row's controls in visual order, counted from the end when negative, the
    // nearest one when out of range. False when the row has no control to take it.
    bool focusRow(int row, int control, Qt::FocusReason reason);

    ~MonitorListView() override;

protected:
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchor
    {
        QString id;
        int occurrence = -1; // which row of that id
        int offset = 0;      // how far the row's top lies above the viewport's top
        int scrolled = 0;    // the scroll position, should the row be gone
    };

    QSize rowSize(int row) const;
    int heightOf(MonitorRowView* row) const;
    int laidOutHeight(int row) const;
    // The first and last rows that reach into [top, bottom) of the viewport's coordinates.
    std::pair<int, int> rowsWithin(int top, int bottom) const;
    Anchor topAnchor() const;
    void restore(const Anchor& anchor);
    MonitorRowView* build(int row);
    void placeRows();
    void dropFarRows();
    void revealFocus(QWidget* old, QWidget* focus);
    // Tells a screen reader, once the list's own focus is announced, which control holds it.
    void announceFocusedControl();
    void reindex();
    // The row whose widget holds `widget`, or -1.
    int rowHolding(const QWidget* widget) const;
    // The controls of a row that Tab stops at, in visual order.
    QList<QWidget*> tabStops(MonitorRowView* row) const;
    // The next (or previous) stop of the window's Tab order outside the list.
    QWidget* tabStopOutside(bool next) const;
    // Where the row after (else before) `removedRow` of the shown list lies in `monitors`.
    int neighbourAfterReload(int removedRow, const QList<Monitor>& monitors) const;
    void forgetAccessibleRows();
    void forgetAccessibleRow(int row);

    RowFactory m_makeRow;
    MonitorListModel* m_model;
    MonitorRowDelegate* m_delegate;
    // Parallel to the model's rows; null where no widget is built.
    QList<MonitorRowView*> m_widgets;
    QHash<const QObject*, int> m_rowOf;
    // The named items of rows not built, as far as a screen reader has asked for them.
    mutable QHash<int, QAccessible::Id> m_accessibleItems;
    // The height of a row that shows only its monitor, measured on the first one built.
    int m_plainHeight = -1;
    bool m_placing = false;
};
