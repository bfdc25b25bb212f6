#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <functional>

// What a screen reader reads, as the view tests check it.

// The names of an item view's rows, in order: what the view's items say, never their widgets.
inline QStringList accessibleRowNames(QWidget *itemView)
{
    QStringList names;
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(itemView);
    if (!view)
        return {QStringLiteral("<no accessible view>")};
    for (int i = 0; i < view->childCount(); ++i)
        names << view->child(i)->text(QAccessible::Name);
    return names;
}

// The first interface under `root`, depth first, for which `wanted` holds; null when there is none.
inline QAccessibleInterface *accessibleDescendant(QAccessibleInterface *root,
                                                  const std::function<bool(QAccessibleInterface *)> &wanted)
{
    if (!root)
        return nullptr;
    if (wanted(root))
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface *found = accessibleDescendant(root->child(i), wanted))
            return found;
    return nullptr;
}

// The list named `name` under `window`, as a screen reader browsing the window finds it.
inline QAccessibleInterface *accessibleList(QWidget *window, const QString &name)
{
    return accessibleDescendant(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface *iface) {
        return iface->role() == QAccessible::List && iface->text(QAccessible::Name) == name;
    });
}

// Each child of `list` as "<role>: <name>", and " (focusable)"/" (selectable)" where it claims so.
inline QStringList accessibleRowsWithRoles(QAccessibleInterface *list)
{
    QStringList rows;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *row = list->child(i);
        QString line = (row->role() == QAccessible::Heading    ? QStringLiteral("Heading: ")
                        : row->role() == QAccessible::ListItem ? QStringLiteral("ListItem: ")
                                                               : QStringLiteral("Role %1: ").arg(int(row->role())))
                       + row->text(QAccessible::Name);
        if (row->state().focusable)
            line += QStringLiteral(" (focusable)");
        if (row->state().selectable)
            line += QStringLiteral(" (selectable)");
        rows << line;
    }
    return rows;
}

// The symbols (labels showing a picture) and buttons under `root` that have no accessible name,
// each by its object name or class. Qt's own inner buttons (object names "qt_...") are left out.
inline QStringList unnamedSymbolsAndButtons(QWidget *root)
{
    QList<QWidget *> candidates;
    for (QLabel *label : root->findChildren<QLabel *>())
        if (!label->pixmap().isNull())
            candidates << label;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (!button->objectName().startsWith(QStringLiteral("qt_")))
            candidates << button;

    QStringList unnamed;
    for (QWidget *widget : candidates) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                       : widget->objectName());
    }
    return unnamed;
}
