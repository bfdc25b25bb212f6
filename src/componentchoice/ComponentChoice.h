#pragma once

#include "Component.h"
#include "ComponentGroup.h"
#include "ComponentMonitor.h"
#include "PickerOption.h"

#include <QList>
#include <QLocale>
#include <QString>

// How the creation forms narrow a new item from the whole page to one component of a group.
// Pure functions of a form's state, evaluated afresh whenever a picker is rebuilt (at every
// keystroke of a form), so nothing is cached: each takes time linear in the page's components and
// groups, but for sorting the one list it gives. `locale` orders names as the user reads them.
namespace ComponentChoice {

inline QString entirePageText() { return QStringLiteral("Entire status page"); }
inline QString selectComponentText() { return QStringLiteral("Select a component"); }

// Sorts by name, ascending, case-insensitively in `locale`'s order. Stable.
void sortComponentsByName(QList<Component> &components, const QLocale &locale = QLocale());

// Every component of the page: the flat list first, then each group's embedded components in the
// groups' order; of each id the first record is kept (the flat list's wins over a group's copy);
// sorted by name.
QList<Component> allComponents(const QList<Component> &components,
                               const QList<ComponentGroup> &groups,
                               const QLocale &locale = QLocale());

// The components of `group`: those of `all` whose group id is the group's, then the ones the
// group embeds; of each id the first record is kept; sorted by name. A component can therefore
// be listed under more than one group.
QList<Component> componentsInGroup(const QList<Component> &all, const ComponentGroup &group,
                                   const QLocale &locale = QLocale());

// "Entire status page" (empty tag), then every group that has at least one component, in the
// service's order, shown by name and tagged with its id.
QList<PickerOption> groupOptions(const QList<Component> &components,
                                 const QList<ComponentGroup> &groups,
                                 const QLocale &locale = QLocale());

// The components of the first group whose id is `selectedGroupId`; empty when none is chosen or
// no group has that id.
QList<Component> componentsForSelectedGroup(const QList<Component> &components,
                                            const QList<ComponentGroup> &groups,
                                            const QString &selectedGroupId,
                                            const QLocale &locale = QLocale());

// "Select a component" (empty tag), then the chosen group's components, shown by name and tagged
// with their ids.
QList<PickerOption> componentOptions(const QList<Component> &components,
                                     const QList<ComponentGroup> &groups,
                                     const QString &selectedGroupId,
                                     const QLocale &locale = QLocale());

// `noneText` (empty tag; each form names "no monitor" its own way), then the monitors in the
// service's order, shown by name and tagged with their ids.
QList<PickerOption> monitorOptions(const QList<ComponentMonitor> &monitors,
                                   const QString &noneText);

} // namespace ComponentChoice
