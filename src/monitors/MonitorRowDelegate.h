#pragma once

#include <QAbstractItemDelegate>

#include <functional>

// The Monitors list's delegate. Every row near the viewport is a row widget laid over the item,
// so the delegate paints nothing; it tells the view how tall each row is, as the view's owner
// answers it.
class MonitorRowDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    using RowSize = std::function<QSize(int row)>;

    explicit MonitorRowDelegate(RowSize rowSize, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    RowSize m_rowSize;
};
