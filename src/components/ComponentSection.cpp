#include "ComponentSection.h"

#include <QSet>

QList<ComponentSection> ComponentSection::build(const QList<Component>& components,
                                                const QList<ComponentGroup>& groups)
{
    QList<ComponentSection> sections;
    QSet<QString> knownGroupIds;
    for (const ComponentGroup& group : groups) {
        knownGroupIds.insert(group.id);
        ComponentSection section{Kind::group, group.id, group.name, {}};
        for (const Component& component : components) {
            if (component.groupId && *component.groupId == group.id)
                section.components << component;
        }
        sections << section;
    }

    ComponentSection ungrouped{Kind::ungrouped, {}, QStringLiteral("Ungrouped"), {}};
    ComponentSection other{Kind::other, {}, QStringLiteral("Other Components"), {}};
    for (const Component& component : components) {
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
