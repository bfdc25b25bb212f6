#pragma once

#include "BadgeLook.h"
#include "Component.h"
#include "Tint.h"

#include <QStyledItemDelegate>

#include <optional>

// Paints the Components tab's list: a section header, or a component's row with its status
// symbol, its name over its description (one line each, cut at the end) and its status badge at
// the trailing edge, mirrored in a right-to-left layout. It reads the row from the model's `rowRole` (a ComponentSection::Row).
class ComponentRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowRole = Qt::UserRole + 1;

    // What a component's row shows, decided from the component alone.
    struct Look
    {
        SymbolStyle symbol;
        QString symbolMeaning; // what the symbol says in words: the badge text
        QString name;
        std::optional<QString> description; // absent when the component has none or an empty one
        QString badgeText;
        Tint badgeTint = Tint::gray;

        bool operator==(const Look&) const = default;
    };

    // Where the pieces of a row go inside the row's rectangle.
    struct Geometry
    {
        QRect symbol;
        QRect name;
        QRect description; // empty without a description
        QRect badge;
    };

    static Look look(const Component& component);
    // What a screen reader reads for the row: "API, Up" or "API, Up, Public endpoints".
    static QString accessibleText(const Component& component);
    // In a right-to-left layout every piece sits at its mirrored place: the symbol at the right,
    // the badge at the left.
    static Geometry geometry(const QRect& row, const Look& look, Qt::LayoutDirection direction = Qt::LeftToRight);
    // The description as drawn in `geometry`: one line, ending in an ellipsis when cut.
    static QString shownDescription(const Look& look, const Geometry& geometry);
    // The status badge: the badge text in the status tint, on a capsule of the tint at 15 %.
    // Without a widget the colour is left unset (for its size alone).
    static BadgeLook badge(const Look& look, const QWidget* widget = nullptr);
    static QFont badgeFont();

    static QFont headerFont();
    static QFont nameFont();
    static QFont descriptionFont();
    static int headerHeight();
    static int rowHeight(bool hasDescription);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
