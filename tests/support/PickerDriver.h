#pragma once

#include "OptionPicker.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QStringList>
#include <QTest>

// Drives the creation sheets' pickers as a user and a screen reader do.
namespace PickerDriver {

// The entries' names as a screen reader reads them from the open list.
inline QStringList entryNames(OptionPicker* picker)
{
    QStringList names;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker->view());
    for (int i = 0; list && i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    return names;
}

// Chooses an entry as the user does: the picker reports it through activated().
inline void choose(OptionPicker* picker, const QString& tag)
{
    for (int i = 0; i < picker->count(); ++i) {
        if (picker->itemData(i).toString() == tag) {
            picker->setCurrentIndex(i);
            Q_EMIT picker->activated(i);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no entry tagged %1").arg(tag)));
}

} // namespace PickerDriver
