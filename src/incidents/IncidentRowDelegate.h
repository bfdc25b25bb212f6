#pragma once

#include "IncidentRowLook.h"

#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>

#include <optional>

class IncidentListModel;

// Paints the Incidents tab's rows from their look: the status dot, then a column of the title
// (one line, cut at its end) over the severity badge and the creation date, then the status badge,
// held at its full size so the title gives way. 12 points between the parts, 4 above and below.
//
// A row's height depends only on whether it has a severity badge, so asking it costs no text
// measuring; the parts are placed only for the rows being painted.
class IncidentRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Where the parts of one row go in `rect`, and the title as it fits there.
    struct Layout
    {
        IncidentRowLook look;
        QRect dot;
        QRect title;
        QString shownTitle;
        std::optional<QRect> severityBadge;
        QRect date;
        QRect statusBadge;
    };

    // `model` is the one the delegate's view shows; it must outlive the delegate.
    explicit IncidentRowDelegate(const IncidentListModel* model, QObject* parent = nullptr);

    Layout layout(const QModelIndex& index, const QRect& rect, const QWidget* widget,
                  Qt::LayoutDirection direction = Qt::LeftToRight) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int lineHeight(bool hasSeverity) const;

    const IncidentListModel* m_model;
    QFont m_titleFont;
    QFont m_dateFont;
    QFont m_statusFont;
    QFont m_severityFont;
    int m_dateHeight;
    int m_severityHeight;
    int m_statusHeight;
};
