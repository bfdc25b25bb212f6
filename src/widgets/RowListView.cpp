#include "RowListView.h"

#include "KeyedListModel.h"
#include "RowListAccessible.h"
#include "RowListItemAccessible.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <utility>

RowListView::RowListView(QWidget* parent)
    : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hover is painted by the row's panel.
    setMouseTracking(true);
    RowListAccessible::install();
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (isOpenable(index))
            Q_EMIT rowOpened(index);
    });
}

RowListView::~RowListView()
{
    forgetAccessibleRows();
}

void RowListView::setModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    forgetAccessibleRows();
    if (model) {
        // Before the view's own handling, which may announce a row that moved (the current one) and
        // must find it under its new number.
        connect(model, &QAbstractItemModel::rowsInserted, this, &RowListView::markAccessibleRowsStale);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &RowListView::markAccessibleRowsStale);
        connect(model, &QAbstractItemModel::rowsMoved, this, &RowListView::markAccessibleRowsStale);
        connect(model, &QAbstractItemModel::layoutChanged, this, &RowListView::markAccessibleRowsStale);
        connect(model, &QAbstractItemModel::modelReset, this, &RowListView::markAccessibleRowsStale);
    }
    QListView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &RowListView::rememberPlace);
        connect(model, &QAbstractItemModel::modelReset, this, &RowListView::restorePlace);
    }
}

int RowListView::accessibleRowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QAccessibleInterface* RowListView::accessibleRow(int row) const
{
    if (row < 0 || row >= accessibleRowCount())
        return nullptr;
    refileAccessibleRows();
    const auto it = m_accessibleRows.constFind(row);
    if (it != m_accessibleRows.cend()) {
        if (QAccessibleInterface* item = QAccessible::accessibleInterface(it.value()))
            return item;
    }
    auto* item = new RowListItemAccessible(const_cast<RowListView*>(this),
                                           model()->index(row, modelColumn(), rootIndex()));
    m_accessibleRows.insert(row, QAccessible::registerAccessibleInterface(item));
    return item;
}

void RowListView::refileAccessibleRows() const
{
    if (!std::exchange(m_accessibleRowsStale, false) || m_accessibleRows.isEmpty())
        return;
    QHash<int, QAccessible::Id> refiled;
    refiled.reserve(m_accessibleRows.size());
    for (QAccessible::Id id : std::as_const(m_accessibleRows)) {
        const auto* item = static_cast<const RowListItemAccessible*>(QAccessible::accessibleInterface(id));
        const int row = item ? item->row() : -1;
        if (row >= 0 && !refiled.contains(row))
            refiled.insert(row, id);
        else if (item)
            QAccessible::deleteAccessibleInterface(id);
    }
    m_accessibleRows = std::move(refiled);
}

int RowListView::accessibleRowIndex(const QAccessibleInterface* child) const
{
    const auto* item = dynamic_cast<const RowListItemAccessible*>(child);
    if (!item)
        return -1;
    refileAccessibleRows();
    const auto it = m_accessibleRows.constFind(item->row());
    return it != m_accessibleRows.cend() && QAccessible::accessibleInterface(it.value()) == child ? item->row() : -1;
}

void RowListView::forgetAccessibleRows()
{
    for (QAccessible::Id id : std::as_const(m_accessibleRows))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleRows.clear();
    m_accessibleRowsStale = false;
}

void RowListView::openRow(const QModelIndex& index)
{
    if (!isOpenable(index) || index.model() != model())
        return;
    setCurrentIndex(index);
    Q_EMIT rowOpened(index);
}

void RowListView::announceCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (!QAccessible::isActive() || !hasFocus() || !isOpenable(current))
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(current.row());
    QAccessible::updateAccessibility(&event);
}

QString RowListView::currentKey() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.data(RowKeyRole).toString() : QString();
}

bool RowListView::setCurrentKey(const QString& key)
{
    const int row = rowOfKey(key);
    if (row < 0)
        return false;
    setCurrentIndex(model()->index(row, modelColumn()));
    return true;
}

void RowListView::keyPressEvent(QKeyEvent* event)
{
    // Return opens the current row here, and only here: the base class would also report it as
    // "activated", which some styles send on a single click too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (isOpenable(currentIndex())) {
            Q_EMIT rowOpened(currentIndex());
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

bool RowListView::isOpenable(const QModelIndex& index)
{
    return index.isValid() && index.flags().testFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

void RowListView::focusInEvent(QFocusEvent* event)
{
    // Entering the list makes a row current at once, so the first arrow key moves from a row the
    // user can see framed; a click makes its own row current instead.
    if (event->reason() != Qt::MouseFocusReason)
        takeFirstOpenableRow();
    QListView::focusInEvent(event);
    // The list's own focus is announced after this handler, and would leave a screen reader on the
    // list rather than on its row: the row is announced once more after it.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &RowListView::announceCurrentRow, Qt::QueuedConnection);
}

void RowListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    if (hasFocus())
        takeFirstOpenableRow();
}

void RowListView::takeFirstOpenableRow()
{
    if (!model() || !selectionModel() || isOpenable(currentIndex()))
        return;
    const QModelIndex top = indexAt(QPoint(0, 0));
    QModelIndex first = openableFrom(top.isValid() ? top.row() : 0, 1);
    if (!first.isValid())
        first = openableFrom(0, 1);
    if (first.isValid())
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

QModelIndex RowListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex moved = QListView::moveCursor(cursorAction, modifiers);
    if (!model() || isOpenable(moved))
        return moved;
    // The list passes over disabled rows itself; a row that is enabled but opens nothing is passed
    // over here, in the direction the key moves.
    bool forward = true;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
    case MovePageUp:
    case MoveEnd:
    case MoveLeft:
        forward = false;
        break;
    default:
        break;
    }
    const int from = moved.isValid() ? moved.row() : (forward ? 0 : model()->rowCount(rootIndex()) - 1);
    const QModelIndex found = openableFrom(from, forward ? 1 : -1);
    if (found.isValid())
        return found;
    return isOpenable(currentIndex()) ? currentIndex() : openableFrom(from, forward ? -1 : 1);
}

QModelIndex RowListView::openableFrom(int row, int step) const
{
    if (!model())
        return {};
    const int rows = model()->rowCount(rootIndex());
    for (; row >= 0 && row < rows; row += step) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        if (!isRowHidden(row) && isOpenable(index))
            return index;
    }
    return {};
}

void RowListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A row holding an index widget (setting one reports its row changed) is laid out at once,
    // so the widget never shows at a place or size it no longer has, not even for one frame. The
    // other rows wait for the list view's own layout on the next turn: a layout for each changed
    // row would cost the list's length for every one of them.
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent() != rootIndex())
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (indexWidget(topLeft.siblingAtRow(row))) {
            executeDelayedItemsLayout();
            return;
        }
    }
}

int RowListView::rowOfKey(const QString& key) const
{
    if (!model() || key.isEmpty())
        return -1;
    const int rows = model()->rowCount(rootIndex());
    for (int row = 0; row < rows; ++row) {
        if (model()->index(row, modelColumn(), rootIndex()).data(RowKeyRole).toString() == key)
            return row;
    }
    return -1;
}

void RowListView::rememberPlace()
{
    m_keptCurrentKey = currentKey();
    const QModelIndex top = indexAt(QPoint(0, 0));
    m_keptTopKey = top.isValid() ? top.data(RowKeyRole).toString() : QString();
    m_keptTopOffset = top.isValid() ? visualRect(top).top() : 0;
}

void RowListView::restorePlace()
{
    if (!m_keptCurrentKey.isEmpty())
        setCurrentKey(m_keptCurrentKey);
    const int top = rowOfKey(m_keptTopKey);
    if (top >= 0) {
        // The layout is delayed after a reset; lay out now so the scroll position can be set.
        doItemsLayout();
        const QModelIndex index = model()->index(top, modelColumn(), rootIndex());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + visualRect(index).top() - m_keptTopOffset);
    }
    m_keptCurrentKey.clear();
    m_keptTopKey.clear();
}
