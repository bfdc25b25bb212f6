#include "MonitorRowDelegate.h"

MonitorRowDelegate::MonitorRowDelegate(RowSize rowSize, QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_rowSize(std::move(rowSize))
{
}

void MonitorRowDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const
{
}

QSize MonitorRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return m_rowSize(index.row());
}
