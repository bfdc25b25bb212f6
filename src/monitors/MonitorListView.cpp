#include "MonitorListView.h"

#include "MonitorListModel.h"
#include "MonitorRowAccessible.h"
#include "MonitorRowController.h"
#include "MonitorRowDelegate.h"
#include "MonitorRowItemAccessible.h"
#include "MonitorRowView.h"
#include "RowListAccessible.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

namespace {

// What a row is taken to be before the first one was measured.
constexpr int guessedRowHeight = 64;

// Marks a row's control that Tab stops at. The list walks these itself, in list order, so the
// window's focus chain (in which rows sit in the order they happened to be built) must not; they
// still take the focus from a click, and a screen reader still reads them as focusable.
constexpr char rowTabStop[] = "sentrelRowTabStop";

void takeOverTabStops(QWidget* row)
{
    for (QWidget* widget : row->findChildren<QWidget*>()) {
        // A widget with a focus proxy (a chart's viewport) stands for another and is no stop of
        // its own; its policy would pass to the widget it stands for.
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()) {
            widget->setProperty(rowTabStop, true);
            widget->setFocusPolicy(Qt::ClickFocus);
        }
    }
}

// `row`'s controls in reading order: line by line from the top (controls whose heights overlap
// share a line), each line in the layout's direction.
void sortVisually(QList<QWidget*>& controls, const QWidget* row)
{
    auto placeOf = [row](const QWidget* control) { return QRect(control->mapTo(row, QPoint(0, 0)), control->size()); };
    std::stable_sort(controls.begin(), controls.end(),
                     [&](const QWidget* a, const QWidget* b) { return placeOf(a).top() < placeOf(b).top(); });
    const bool rightToLeft = row->layoutDirection() == Qt::RightToLeft;
    for (auto line = controls.begin(); line != controls.end();) {
        int bottom = placeOf(*line).bottom();
        auto end = std::next(line);
        while (end != controls.end() && placeOf(*end).top() <= bottom) {
            bottom = std::max(bottom, placeOf(*end).bottom());
            ++end;
        }
        std::stable_sort(line, end, [&](const QWidget* a, const QWidget* b) {
            return rightToLeft ? placeOf(a).right() > placeOf(b).right() : placeOf(a).left() < placeOf(b).left();
        });
        line = end;
    }
}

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
    // One stop of the window's Tab order, which hands the focus on to a row's control; a click
    // lands on a row's control, never on the list.
    setFocusPolicy(Qt::TabFocus);
    RowListAccessible::install();
    MonitorRowAccessible::install();
    // The rows lie on the window's background, as the rest of the tab.
    viewport()->setBackgroundRole(QPalette::Window);
    connect(qApp, &QApplication::focusChanged, this, &MonitorListView::revealFocus);
}

MonitorListView::~MonitorListView()
{
    // The rows go after this body, with the view's own members: a row's control that holds the
    // focus then hands it on, and the view must no longer hear of it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    forgetAccessibleRows();
}

int MonitorListView::rowOf(const MonitorRowView* rowWidget) const
{
    return m_rowOf.value(rowWidget, -1);
}

int MonitorListView::rowHolding(const QWidget* widget) const
{
    for (; widget && widget != viewport() && widget != this; widget = widget->parentWidget()) {
        const auto it = m_rowOf.constFind(widget);
        if (it != m_rowOf.cend())
            return it.value();
    }
    return -1;
}

void MonitorListView::revealFocus(QWidget* old, QWidget* focus)
{
    // The row that held the focus loses its frame, the one that holds it now is framed and
    // scrolled in (Tab may reach a row built just outside the viewport).
    if (MonitorRowView* row = m_widgets.value(rowHolding(old)))
        row->update();
    const int row = rowHolding(focus);
    if (row < 0)
        return;
    scrollTo(m_model->index(row));
    // A row taller than the viewport (its panel open) shows its top: the control scrolls in too.
    const QRect control(focus->mapTo(viewport(), QPoint(0, 0)), focus->size());
    QScrollBar* bar = verticalScrollBar();
    if (control.bottom() >= viewport()->height())
        bar->setValue(bar->value() + std::min(control.bottom() - viewport()->height() + 1, control.top()));
    else if (control.top() < 0)
        bar->setValue(bar->value() + control.top());
    m_widgets.at(row)->update();
}

QList<QWidget*> MonitorListView::tabStops(MonitorRowView* row) const
{
    QList<QWidget*> stops;
    for (QWidget* widget : row->findChildren<QWidget*>()) {
        if (widget->property(rowTabStop).toBool() && widget->isVisibleTo(row) && widget->isEnabled())
            stops.append(widget);
    }
    sortVisually(stops, row);
    return stops;
}

bool MonitorListView::focusRow(int row, int control, Qt::FocusReason reason)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    scrollTo(m_model->index(row));
    placeRows();
    MonitorRowView* widget = m_widgets.at(row);
    // A list not shown has no viewport to build near: the row is built here, and placed only once
    // its control holds the focus, which is what keeps placing from dropping it as far away.
    const bool built = !widget;
    if (built)
        widget = build(row);
    const QList<QWidget*> stops = tabStops(widget);
    if (!stops.isEmpty()) {
        const qsizetype at = std::clamp<qsizetype>(control < 0 ? stops.size() + control : control, 0, stops.size() - 1);
        stops.at(at)->setFocus(reason);
    }
    if (built)
        placeRows();
    return !stops.isEmpty();
}

QWidget* MonitorListView::tabStopOutside(bool next) const
{
    auto* self = const_cast<MonitorListView*>(this);
    const QWidget* top = window();
    auto step = [next](QWidget* widget) { return next ? widget->nextInFocusChain() : widget->previousInFocusChain(); };
    for (QWidget* widget = step(self); widget && widget != self; widget = step(widget)) {
        if (isAncestorOf(widget) || widget->window() != top)
            continue;
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(top) && widget->isEnabled()
            && !widget->focusProxy())
            return widget;
    }
    return nullptr;
}

bool MonitorListView::focusNextPrevChild(bool next)
{
    QWidget* focus = QApplication::focusWidget();
    const int row = rowHolding(focus);
    if (row < 0)
        return QListView::focusNextPrevChild(next);
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    const QList<QWidget*> stops = tabStops(m_widgets.at(row));
    const qsizetype at = stops.indexOf(focus);
    // A control that left the stops (hidden or disabled while it held the focus) stood before the
    // row's first stop.
    const qsizetype target = at < 0 ? (next ? 0 : -1) : at + (next ? 1 : -1);
    if (target >= 0 && target < stops.size()) {
        stops.at(target)->setFocus(reason);
        return true;
    }
    const int step = next ? 1 : -1;
    for (int other = row + step; other >= 0 && other < m_model->rowCount(); other += step) {
        if (focusRow(other, next ? 0 : -1, reason))
            return true;
    }
    if (QWidget* outside = tabStopOutside(next)) {
        outside->setFocus(reason);
        return true;
    }
    return false;
}

void MonitorListView::focusInEvent(QFocusEvent* event)
{
    // The list itself holds no focus while it has rows: it hands it on to a row's control.
    const int count = m_model->rowCount();
    if (count > 0) {
        const bool backwards = event->reason() == Qt::BacktabFocusReason;
        int row = backwards ? count - 1 : 0;
        if (event->reason() != Qt::TabFocusReason && !backwards)
            row = std::max(0, rowsWithin(0, 1).first);
        for (int other = row; other >= 0 && other < count; other += backwards ? -1 : 1) {
            if (focusRow(other, backwards ? -1 : 0, event->reason())) {
                announceFocusedControl();
                return;
            }
        }
    }
    QListView::focusInEvent(event);
}

void MonitorListView::announceFocusedControl()
{
    // The list's own focus is announced after its focus handler, which has handed the focus on
    // already: a screen reader would be left on the list. The control is announced after it.
    if (!QAccessible::isActive())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            QWidget* focus = QApplication::focusWidget();
            if (!focus || !isAncestorOf(focus))
                return;
            QAccessibleEvent event(focus, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
}

void MonitorListView::keyPressEvent(QKeyEvent* event)
{
    // Keys that a row's control leaves to the list. The item view's own handling would move an
    // index that nothing shows; these move the focus by rows instead.
    const int row = rowHolding(QApplication::focusWidget());
    const int count = m_model->rowCount();
    int target = -1;
    if (row >= 0 && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = count - 1;
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const bool down = event->key() == Qt::Key_PageDown;
            const QRect item = visualRect(m_model->index(row));
            const QModelIndex reached = indexAt(QPoint(0, down ? item.top() + viewport()->height()
                                                              : item.top() - viewport()->height()));
            target = reached.isValid() ? reached.row() : (down ? count - 1 : 0);
            break;
        }
        default:
            break;
        }
    }
    if (target >= 0 && target != row) {
        const int step = target > row ? -1 : 1;
        for (int other = target; other != row; other += step) {
            if (focusRow(other, 0, Qt::OtherFocusReason))
                break;
        }
        event->accept();
        return;
    }
    event->ignore();
}

int MonitorListView::accessibleRowCount() const
{
    return m_model->rowCount();
}

int MonitorListView::accessibleRowIndex(const QAccessibleInterface* child) const
{
    if (auto* row = qobject_cast<const MonitorRowView*>(child->object()))
        return rowOf(row);
    if (auto* item = dynamic_cast<const MonitorRowItemAccessible*>(child)) {
        const int row = item->row();
        if (accessibleRow(row) == child)
            return row;
    }
    return -1;
}

QAccessibleInterface* MonitorListView::accessibleRow(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    if (MonitorRowView* widget = m_widgets.value(row))
        return QAccessible::queryAccessibleInterface(widget);
    const auto it = m_accessibleItems.constFind(row);
    if (it != m_accessibleItems.cend()) {
        if (QAccessibleInterface* item = QAccessible::accessibleInterface(it.value()))
            return item;
    }
    auto* item = new MonitorRowItemAccessible(const_cast<MonitorListView*>(this), row);
    m_accessibleItems.insert(row, QAccessible::registerAccessibleInterface(item));
    return item;
}

void MonitorListView::forgetAccessibleRow(int row)
{
    const auto it = m_accessibleItems.constFind(row);
    if (it == m_accessibleItems.cend())
        return;
    QAccessible::deleteAccessibleInterface(it.value());
    m_accessibleItems.erase(it);
}

void MonitorListView::forgetAccessibleRows()
{
    for (QAccessible::Id id : std::as_const(m_accessibleItems))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleItems.clear();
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
    QWidget* focus = QApplication::focusWidget();
    const int focusedRow = rowHolding(focus);
    const qsizetype focusedControl = focusedRow >= 0 ? tabStops(m_widgets.at(focusedRow)).indexOf(focus) : -1;
    MonitorRowView* focusedWidget = m_widgets.value(focusedRow);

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
    QList<MonitorRowView*> unused;
    for (const QList<MonitorRowView*>& rows : std::as_const(spare))
        unused.append(rows);
    const bool focusLost = focusedWidget && unused.contains(focusedWidget);
    const int neighbour = focusLost ? neighbourAfterReload(focusedRow, monitors) : -1;
    m_widgets = std::move(widgets);
    reindex();

    if (reshaped)
        forgetAccessibleRows();
    m_model->setMonitors(monitors);
    if (reshaped) {
        doItemsLayout();
        restore(anchor);
    }
    placeRows();
    // The focus leaves a removed row for the same control of its neighbour, before the row goes.
    if (neighbour >= 0)
        focusRow(neighbour, int(std::max<qsizetype>(focusedControl, 0)), Qt::OtherFocusReason);
    qDeleteAll(unused);
}

int MonitorListView::neighbourAfterReload(int removedRow, const QList<Monitor>& monitors) const
{
    // Where each row of the old list went: to the next row of the new list with its id, in order.
    QHash<QString, QList<int>> rowsOfId;
    for (qsizetype i = 0; i < monitors.size(); ++i)
        rowsOfId[monitors.at(i).id].append(int(i));
    const QList<Monitor>& old = m_model->monitors();
    QList<int> movedTo(old.size(), -1);
    for (qsizetype i = 0; i < old.size(); ++i) {
        auto it = rowsOfId.find(old.at(i).id);
        if (it != rowsOfId.end() && !it->isEmpty())
            movedTo[i] = it->takeFirst();
    }
    // The nearest row below that stays, else the nearest above.
    for (qsizetype i = removedRow + 1; i < movedTo.size(); ++i) {
        if (movedTo.at(i) >= 0)
            return movedTo.at(i);
    }
    for (qsizetype i = removedRow - 1; i >= 0; --i) {
        if (movedTo.at(i) >= 0)
            return movedTo.at(i);
    }
    return monitors.isEmpty() ? -1 : 0;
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
    takeOverTabStops(widget);
    forgetAccessibleRow(row);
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
    // The window's focus, not the application's: a window in the background (or not shown yet)
    // still has the control its focus comes back to.
    const QWidget* focus = window()->focusWidget();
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
    // A row whose contents changed (its panel opened or loaded) is laid out again at once, before
    // its own layout places its contents: a row given its new height only a turn later would show
    // them squeezed into the old one meanwhile.
    if (event->type() == QEvent::LayoutRequest) {
        const auto it = m_rowOf.constFind(watched);
        if (it != m_rowOf.cend()) {
            MonitorRowView* row = m_widgets.at(it.value());
            takeOverTabStops(row);
            if (heightOf(row) != laidOutHeight(it.value())) {
                // A part just built or shown (the panel's state) may still wait for its own
                // layout, and would be measured as it was before.
                for (QWidget* part : row->findChildren<QWidget*>()) {
                    if (part->layout())
                        QCoreApplication::sendPostedEvents(part, QEvent::LayoutRequest);
                }
                doItemsLayout();
            }
        }
    }
    return QListView::eventFilter(watched, event);
}
