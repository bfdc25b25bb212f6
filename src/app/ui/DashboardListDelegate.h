#pragma once

#include "StatusPage.h"

#include <QStyledItemDelegate>

// Paints the dashboard's list: the "Status Pages" section header and one row per page (as
// StatusPageRow says). The first row, the account's summary, is a widget of its own placed over
// the list; this only gives it the height it needs at the list's width.
class DashboardListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowRole = Qt::UserRole + 1;

    struct Row
    {
        enum class Kind { summary, header, page };
        Kind kind = Kind::page;
        QString key; // "summary", "header", or the page's id after "page:"
        StatusPage page;
        QString summaryText; // what a screen reader reads for the summary: headline, details

        bool operator==(const Row&) const = default;
    };

    static Row summaryRow(const QString& text);
    static Row headerRow();
    static Row pageRow(const StatusPage& page);

    static QString headerText();
    static QFont headerFont();
    static int headerHeight();

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
