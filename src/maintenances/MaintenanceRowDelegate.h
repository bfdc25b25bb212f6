#pragma once

#include "MaintenanceRowLook.h"

#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>

#include <optional>

class MaintenanceListModel;

// Paints the Maintenances tab's rows from their look: the status dot, then a column of the title
// (one line, cut at its end) over the status badge and the planned start's date, then the
// chevron. 12 points between the parts, 4 above and below.
//
// A row's height depends only on whether the window has a planned start, so asking it costs no
// text measuring; the parts are placed only for the rows being painted.
class MaintenanceRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Where the parts of one row go in `rect`, and the title as it fits there.
    struct Layout
    {
        MaintenanceRowLook look;
        QRect dot;
        QRect title;
        QString shownTitle;
        QRect statusBadge;
        std::optional<QRect> date;
        QRect chevron;
    };

    // `model` is the one the delegate's view shows; it must outlive the delegate.
    explicit MaintenanceRowDelegate(const MaintenanceListModel* model, QObject* parent = nullptr);

    Layout layout(const QModelIndex& index, const QRect& rect, const QWidget* widget,
                  Qt::LayoutDirection direction = Qt::LeftToRight) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The chevron's symbol in a row laid out in `direction`.
    static QString chevronSymbol(Qt::LayoutDirection direction);

private:
    int lineHeight(bool hasDate) const;

    const MaintenanceListModel* m_model;
    QFont m_titleFont;
    QFont m_dateFont;
    QFont m_badgeFont;
    int m_dateHeight;
    int m_badgeHeight;
};
