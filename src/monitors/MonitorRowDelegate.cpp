#include "MonitorRowDelegate.h"

MonitorRowDelegate::MonitorRowDelegate(RowSize rowSize, QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_rowSize(std::move(rowSize))
{
}

// Draws nothing: each row is a MonitorRowView over the viewport, laid out in the view's direction
// (right to left too) and never selected, so no HighlightedText either; the delegate only sizes it.
void MonitorRowDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const
{
}

QSize MonitorRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return m_rowSize(index.row());
}
