#pragma once

#include "Monitor.h"

#include <QHash>
#include <QList>
#include <QListView>

#include <functional>

class MonitorListModel;
class MonitorRowDelegate;
class MonitorRowView;

// The Monitors tab's list: an item view over the page's monitors whose rows near the viewport are
// row widgets (with their buttons and metrics panel) laid over the items; rows further away are
// not built at all, so a load costs what is on screen, not the length of the list. A screen
// reader reads the rows from the model.
//
// A reload matches rows by id, in order (a repeated id takes the next row of that id), so a row
// keeps its widget, loaded metrics and open panel, and the row at the top of the viewport stays
// where it was. A row widget that scrolls far away is dropped again unless its panel was opened,
// since then it holds state that cannot be rebuilt from the monitor alone. A row whose button
// takes the keyboard focus scrolls into view.
class MonitorListView : public QListView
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

protected:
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
    void reindex();

    RowFactory m_makeRow;
    MonitorListModel* m_model;
    MonitorRowDelegate* m_delegate;
    // Parallel to the model's rows; null where no widget is built.
    QList<MonitorRowView*> m_widgets;
    QHash<const QObject*, int> m_rowOf;
    // The height of a row that shows only its monitor, measured on the first one built.
    int m_plainHeight = -1;
    bool m_placing = false;
};
