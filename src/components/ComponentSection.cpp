/*
 * Turns the service's flat lists of components and groups into the tab's sections, and then into
 * the list's rows. build() indexes components by group id once, fills each group's section from
 * that index, then goes over the components again for those with no group or an unlisted group.
 * rows() flattens the sections into header and component rows and gives each one a key that stays
 * unique even when ids repeat.
 */
#include "ComponentSection.h"

#include <QHash>
#include <QSet>

QList<ComponentSection> ComponentSection::build(const QList<Component>& components,
                                                const QList<ComponentGroup>& groups)
{
    // Components by group id, so the cost follows the number of components plus groups.
    QHash<QString, QList<qsizetype>> byGroup;
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (components.at(i).groupId)
            byGroup[*components.at(i).groupId] << i;
    }

    QList<ComponentSection> sections;
    // One section per listed group, plus room for "Ungrouped" and "Other Components".
    sections.reserve(groups.size() + 2);
    QSet<QString> knownGroupIds;
    for (const ComponentGroup& group : groups) {
        ComponentSection section{Kind::group, group.id, group.name, {}};
        // A group listed again keeps its header but not a second copy of its components: copies
        // under every listing would cost the listings times the components.
        const bool listedBefore = knownGroupIds.contains(group.id);
        knownGroupIds.insert(group.id);
        if (!listedBefore) {
            // value() gives an empty list for a group with no components, so that group still gets
            // its header with nothing under it.
            for (qsizetype i : byGroup.value(group.id))
                section.components << components.at(i);
        }
        sections << section;
    }

    ComponentSection ungrouped{Kind::ungrouped, {}, QStringLiteral("Ungrouped"), {}};
    ComponentSection other{Kind::other, {}, QStringLiteral("Other Components"), {}};
    for (const Component& component : components) {
        // A component whose group is listed was already placed by the loop above, so it is skipped
        // here.
        if (!component.groupId)
            ungrouped.components << component;
        else if (!knownGroupIds.contains(*component.groupId))
            other.components << component;
    }
    if (!ungrouped.components.isEmpty())
        sections << ungrouped;
    if (!other.components.isEmpty())
        sections << other;
    return sections;
}

QList<ComponentSection::Row> ComponentSection::rows(const QList<ComponentSection>& sections)
{
    QList<Row> result;
    QHash<QString, int> seen;
    // Example: three rows keyed "component:a" come out as "component:a", "component:a#1" and
    // "component:a#2", because seen[key]++ returns 0, 1 and then 2.
    const auto unique = [&seen](const QString& key) {
        const int repeat = seen[key]++;
        return repeat == 0 ? key : key + u'#' + QString::number(repeat);
    };
    for (const ComponentSection& section : sections) {
        QString headerKey;
        switch (section.kind) {
        case Kind::group:
            // The header is keyed by the group's id, not its name, so a renamed group still
            // matches its earlier row.
            headerKey = QStringLiteral("group:") + section.groupId;
            break;
        case Kind::ungrouped:
            headerKey = QStringLiteral("ungrouped");
            break;
        case Kind::other:
            headerKey = QStringLiteral("other");
            break;
        }
        result << Row{unique(headerKey), true, section.title, {}};
        for (const Component& component : section.components)
            result << Row{unique(QStringLiteral("component:") + component.id), false, component.name, component};
    }
    return result;
}
