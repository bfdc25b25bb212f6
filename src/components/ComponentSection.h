#pragma once

#include "Component.h"
#include "ComponentGroup.h"

#include <QList>
#include <QString>

// One section of the Components tab: a group of the page with its components, the components
// without a group ("Ungrouped"), or those whose group the page's groups do not list
// ("Other Components").
struct ComponentSection
{
    enum class Kind { group, ungrouped, other };

    Kind kind = Kind::group;
    QString groupId; // the group's id; empty for the two catch-all sections
    QString title;
    QList<Component> components;

    bool operator==(const ComponentSection&) const = default;

    // The sections in the order they show: every group in the service's order (with its header
    // even when it has no components), then "Ungrouped" and "Other Components", each only when
    // it has a component. Components keep the service's order inside a section. Group ids are
    // compared as exact text; a group listed twice shows its components under both.
    static QList<ComponentSection> build(const QList<Component>& components,
                                         const QList<ComponentGroup>& groups);
};
