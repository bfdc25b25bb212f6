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
    // compared as exact text; a group listed twice shows its components under its first listing
    // only, the later one keeping just its header.
    static QList<ComponentSection> build(const QList<Component>& components,
                                         const QList<ComponentGroup>& groups);

    // One line of the tab's list: a section's header or one of its components.
    struct Row
    {
        // What matches the row across reloads: a header by its section, a component by its id,
        // wherever its section is. A key that would repeat (the same id twice in the answer, a
        // group listed twice) gets the number of its repetition, so every key is unique.
        QString key;
        bool isHeader = false;
        QString title; // the header's text, or the component's name
        Component component;

        bool operator==(const Row&) const = default;
    };

    // The sections as the list's rows, in order: each header followed by its components.
    static QList<Row> rows(const QList<ComponentSection>& sections);
};
