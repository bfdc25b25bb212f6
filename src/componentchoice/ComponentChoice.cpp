/*
 * Builds the lists behind a form's group and component pickers from a page's flat components and
 * its groups. mergedComponents joins the flat list with the groups' embedded copies and keeps the
 * first record of each id. allComponents, componentsInGroup and componentsForSelectedGroup filter
 * that list and sort it by name with a stable collator sort. The *Options functions put a leading
 * entry with an empty tag in front of the result.
 */
#include "ComponentChoice.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace ComponentChoice {

namespace {

// The first record of an id wins and input order is kept. Given flat [x, y] and a group embedding
// [y', z], the result is [x, y, z].
QList<Component> withoutRepeatedIds(const QList<Component> &components)
{
    QList<Component> kept;
    QSet<QString> seen;
    for (const Component &component : components) {
        if (seen.contains(component.id))
            continue;
        seen.insert(component.id);
        kept.append(component);
    }
    return kept;
}

// allComponents() before its sort.
QList<Component> mergedComponents(const QList<Component> &components, const QList<ComponentGroup> &groups)
{
    QList<Component> merged = components;
    for (const ComponentGroup &group : groups) {
        if (group.components)
            merged.append(*group.components);
    }
    return withoutRepeatedIds(merged);
}

} // namespace

void sortComponentsByName(QList<Component> &components, const QLocale &locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // std::stable_sort keeps names that compare equal, such as "API" and "api", in their input
    // order.
    std::stable_sort(components.begin(), components.end(),
                     [&collator](const Component &a, const Component &b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
}

QList<Component> allComponents(const QList<Component> &components,
                               const QList<ComponentGroup> &groups, const QLocale &locale)
{
    QList<Component> merged = mergedComponents(components, groups);
    sortComponentsByName(merged, locale);
    return merged;
}

QList<Component> componentsInGroup(const QList<Component> &all, const ComponentGroup &group,
                                   const QLocale &locale)
{
    QList<Component> members;
    for (const Component &component : all) {
        // Flat members come before embedded ones, so after removing repeats a flat record beats
        // the group's copy of the same id.
        if (component.groupId && *component.groupId == group.id)
            members.append(component);
    }
    if (group.components)
        members.append(*group.components);
    members = withoutRepeatedIds(members);
    sortComponentsByName(members, locale);
    return members;
}

QList<PickerOption> groupOptions(const QList<Component> &components,
                                 const QList<ComponentGroup> &groups, const QLocale &)
{
    // The forms ask at every keystroke: a group has a component when it embeds one or when one of
    // the page's names it, found in one pass over the components, not one per group.
    QSet<QString> named;
    for (const Component &component : mergedComponents(components, groups)) {
        if (component.groupId)
            named.insert(*component.groupId);
    }
    QList<PickerOption> options{{QString(), entirePageText()}};
    for (const ComponentGroup &group : groups) {
        // A group embedding an empty list, and named by no component, is left out of the picker.
        if ((group.components && !group.components->isEmpty()) || named.contains(group.id))
            options.append({group.id, group.name});
    }
    return options;
}

QList<Component> componentsForSelectedGroup(const QList<Component> &components,
                                            const QList<ComponentGroup> &groups,
                                            const QString &selectedGroupId, const QLocale &locale)
{
    if (selectedGroupId.isEmpty())
        return {};
    const auto group = std::find_if(groups.cbegin(), groups.cend(), [&](const ComponentGroup &g) {
        return g.id == selectedGroupId;
    });
    // An unknown id gives an empty list, so the component picker offers only its leading entry.
    if (group == groups.cend())
        return {};
    // The page's components need no sort of their own first: the group's members come out in the
    // same order either way, since the sorts are stable and the merged list holds each id once.
    return componentsInGroup(mergedComponents(components, groups), *group, locale);
}

QList<PickerOption> componentOptions(const QList<Component> &components,
                                     const QList<ComponentGroup> &groups,
                                     const QString &selectedGroupId, const QLocale &locale)
{
    QList<PickerOption> options{{QString(), selectComponentText()}};
    for (const Component &component :
         componentsForSelectedGroup(components, groups, selectedGroupId, locale))
        options.append({component.id, component.name});
    return options;
}

QList<PickerOption> monitorOptions(const QList<ComponentMonitor> &monitors,
                                   const QString &noneText)
{
    QList<PickerOption> options{{QString(), noneText}};
    for (const ComponentMonitor &monitor : monitors)
        options.append({monitor.id, monitor.name});
    return options;
}

} // namespace ComponentChoice
