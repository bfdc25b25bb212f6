#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QStringList>
#include <QWidget>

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
