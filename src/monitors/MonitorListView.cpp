#include "MonitorListView.h"

#include "MonitorListModel.h"
#include "MonitorRowController.h"
#include "MonitorRowDelegate.h"
#include "MonitorRowView.h"

#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace {

// What a row is taken to be before the first one was measured.
constexpr int guessedRowHeight = 64;

} // namespace

MonitorListView::MonitorListView(RowFactory makeRow, QWidget* parent)
    : QListView(parent)
    , m_makeRow(std::move(makeRow))
    , m_model(new MonitorListModel(this))
    , m_delegate(new MonitorRowDelegate([this](int row) { return rowSize(row); }, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(false);
    // The rows lie on the window's background, as the rest of the tab.
    viewport()->setBackgroundRole(QPalette::Window);
    connect(qApp, &QApplication::focusChanged, this, &MonitorListView::revealFocus);
}

void MonitorListView::revealFocus(QWidget*, QWidget* focus)
{
    // Tab may reach a button of a row built just outside the viewport: the row scrolls in.
    for (QWidget* widget = focus; widget && widget != viewport(); widget = widget->parentWidget()) {
        const auto it = m_rowOf.constFind(widget);
        if (it != m_rowOf.cend()) {
            scrollTo(m_model->index(it.value()));
            return;
        }
    }
}

QList<MonitorRowView*> MonitorListView::builtRows() const
{
    QList<MonitorRowView*> rows;
    rows.reserve(m_rowOf.size());
    for (MonitorRowView* row : m_widgets) {
        if (row)
            rows.append(row);
    }
    return rows;
}

void MonitorListView::setMonitors(const QList<Monitor>& monitors)
{
    const bool reshaped = m_model->changesRows(monitors);
    const Anchor anchor = reshaped ? topAnchor() : Anchor{};

    // Each built row goes to the next monitor with its id; the rest go with their monitors.
    QHash<QString, QList<MonitorRowView*>> spare;
    for (qsizetype i = 0; i < m_widgets.size(); ++i) {
        if (MonitorRowView* row = m_widgets.at(i))
            spare[m_model->monitors().at(i).id].append(row);
    }
    QList<MonitorRowView*> widgets(monitors.size(), nullptr);
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        auto it = spare.find(monitors.at(i).id);
        if (it != spare.end() && !it->isEmpty()) {
            MonitorRowView* row = it->takeFirst();
            row->setMonitor(monitors.at(i));
            widgets[i] = row;
        }
    }
    for (const QList<MonitorRowView*>& unused : std::as_const(spare)) {
        for (MonitorRowView* row : unused)
            delete row;
    }
    m_widgets = std::move(widgets);
    reindex();

    m_model->setMonitors(monitors);
    if (reshaped) {
        doItemsLayout();
        restore(anchor);
    }
    placeRows();
}

void MonitorListView::replaceMonitor(qsizetype row, const Monitor& monitor)
{
    m_model->replaceMonitor(row, monitor);
    if (MonitorRowView* widget = m_widgets.value(row))
        widget->setMonitor(monitor);
}

void MonitorListView::reindex()
{
    m_rowOf.clear();
    for (qsizetype i = 0; i < m_widgets.size(); ++i) {
        if (m_widgets.at(i))
            m_rowOf.insert(m_widgets.at(i), int(i));
    }
}

QSize MonitorListView::rowSize(int row) const
{
    MonitorRowView* widget = m_widgets.value(row);
    const int plain = m_plainHeight > 0 ? m_plainHeight : guessedRowHeight;
    return {viewport()->width(), widget ? heightOf(widget) : plain};
}

int MonitorListView::heightOf(MonitorRowView* row) const
{
    const int height = row->hasHeightForWidth() ? row->heightForWidth(viewport()->width()) : -1;
    return height >= 0 ? height : row->sizeHint().height();
}

int MonitorListView::laidOutHeight(int row) const
{
    // An item's rectangle takes its height from the delegate as asked now; the room the last
    // layout gave it is the distance to the next item.
    const int top = visualRect(m_model->index(row)).top();
    const int next = row + 1 < m_model->rowCount() ? visualRect(m_model->index(row + 1)).top()
                                                   : contentsSize().height() - verticalOffset();
    return next - top;
}

std::pair<int, int> MonitorListView::rowsWithin(int top, int bottom) const
{
    const int count = m_model->rowCount();
    top = std::max(top, -verticalOffset());
    bottom = std::min(bottom, contentsSize().height() - verticalOffset());
    if (count == 0 || top >= bottom)
        return {0, -1};
    const QModelIndex first = indexAt(QPoint(0, top));
    const QModelIndex last = indexAt(QPoint(0, bottom - 1));
    return {first.isValid() ? first.row() : 0, last.isValid() ? last.row() : count - 1};
}

MonitorListView::Anchor MonitorListView::topAnchor() const
{
    Anchor anchor;
    anchor.scrolled = verticalScrollBar()->value();
    const auto [first, last] = rowsWithin(0, 1);
    if (first > last)
        return anchor;
    const QList<Monitor>& monitors = m_model->monitors();
    anchor.id = monitors.at(first).id;
    anchor.occurrence = 0;
    for (int i = 0; i < first; ++i) {
        if (monitors.at(i).id == anchor.id)
            ++anchor.occurrence;
    }
    anchor.offset = -visualRect(m_model->index(first)).top();
    return anchor;
}

void MonitorListView::restore(const Anchor& anchor)
{
    const QList<Monitor>& monitors = m_model->monitors();
    int occurrence = 0;
    for (qsizetype i = 0; i < monitors.size() && !anchor.id.isEmpty(); ++i) {
        if (monitors.at(i).id != anchor.id)
            continue;
        if (occurrence++ < anchor.occurrence)
            continue;
        const int top = visualRect(m_model->index(int(i))).top() + verticalOffset();
        verticalScrollBar()->setValue(top + anchor.offset);
        return;
    }
    verticalScrollBar()->setValue(anchor.scrolled);
}

MonitorRowView* MonitorListView::build(int row)
{
    MonitorRowView* widget = m_makeRow(m_model->monitors().at(row), viewport());
    widget->installEventFilter(this);
    m_widgets[row] = widget;
    m_rowOf.insert(widget, row);
    widget->show();
    if (m_plainHeight < 0 && !widget->controller()->holdsPanelState())
        m_plainHeight = heightOf(widget);
    return widget;
}

void MonitorListView::placeRows()
{
    if (m_placing)
        return;
    QScopedValueRollback<bool> placing(m_placing, true);
    // The rows within half a screen of the viewport are built. A row built taller or shorter
    // than it was laid out (the first one measured, one with its panel open) makes the view lay
    // its rows out again and look once more.
    const int screen = viewport()->height();
    for (int pass = 0; pass < 4; ++pass) {
        const auto [first, last] = rowsWithin(-screen / 2, screen + screen / 2);
        bool resized = false;
        for (int row = first; row <= last; ++row) {
            MonitorRowView* widget = m_widgets.at(row);
            if (!widget)
                widget = build(row);
            resized = resized || heightOf(widget) != laidOutHeight(row);
        }
        if (!resized)
            break;
        doItemsLayout();
    }
    dropFarRows();
    const int width = viewport()->width();
    for (auto it = m_rowOf.cbegin(); it != m_rowOf.cend(); ++it) {
        const QRect item = visualRect(m_model->index(it.value()));
        m_widgets.at(it.value())->setGeometry(0, item.top(), width, item.height());
    }
}

void MonitorListView::dropFarRows()
{
    // Rows more than two screens away that hold nothing but their monitor.
    const int screen = viewport()->height();
    const auto [first, last] = rowsWithin(-2 * screen, 3 * screen);
    const QWidget* focus = QApplication::focusWidget();
    QList<int> far;
    for (auto it = m_rowOf.cbegin(); it != m_rowOf.cend(); ++it) {
        MonitorRowView* widget = m_widgets.at(it.value());
        if ((it.value() < first || it.value() > last) && !widget->controller()->holdsPanelState()
            && !(focus && widget->isAncestorOf(focus)))
            far.append(it.value());
    }
    for (int row : std::as_const(far)) {
        MonitorRowView* widget = m_widgets.at(row);
        m_rowOf.remove(widget);
        m_widgets[row] = nullptr;
        widget->hide();
        widget->deleteLater();
    }
}

void MonitorListView::updateGeometries()
{
    QListView::updateGeometries();
    placeRows();
}

void MonitorListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    placeRows();
}

bool MonitorListView::eventFilter(QObject* watched, QEvent* event)
{
    // A row whose contents changed size (its panel opened or loaded) is laid out again.
    if (event->type() == QEvent::LayoutRequest) {
        const auto it = m_rowOf.constFind(watched);
        if (it != m_rowOf.cend()) {
            const QModelIndex index = m_model->index(it.value());
            if (heightOf(m_widgets.at(it.value())) != laidOutHeight(it.value()))
                m_delegate->rowSizeChanged(index);
        }
    }
    return QListView::eventFilter(watched, event);
}
