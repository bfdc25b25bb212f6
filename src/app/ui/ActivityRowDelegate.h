#pragma once

#include "StatusPageOverviewView.h"

#include <QStyledItemDelegate>

// Paints a row of the Overview's "Current Activity" list: the item's symbol in its colour in a
// narrow column, then its title on one line over its caption in the secondary colour. Rows stand
// 8 px apart. It reads the row from the model's `rowRole` (a StatusPageOverviewView::ActivityRow).
class ActivityRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowRole = Qt::UserRole + 1;
    static constexpr int rowGap = 8;

    struct Geometry
    {
        QRect symbol;
        QRect title;
        QRect caption;
    };

    static QFont titleFont();
    static QFont captionFont();
    static int symbolSize();
    // Every row has the same height, the gap below it included.
    static int rowHeight();
    // In a right-to-left layout the symbol's column is at the right and the texts end at its left.
    static Geometry geometry(const QRect& row, Qt::LayoutDirection direction = Qt::LeftToRight);
    // What a screen reader reads for the row: "db down, Active Incident".
    static QString accessibleText(const StatusPageOverviewView::ActivityRow& row);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
