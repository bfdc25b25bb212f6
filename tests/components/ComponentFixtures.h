#pragma once

#include "Component.h"
#include "ComponentGroup.h"

#include <QString>

#include <optional>

// Small records for the Components tests.
inline Component component(const QString& id, std::optional<QString> groupId = std::nullopt,
                           const QString& status = QStringLiteral("up"))
{
    Component c;
    c.id = id;
    c.name = QStringLiteral("Component ") + id;
    c.status = status;
    c.groupId = std::move(groupId);
    return c;
}

inline ComponentGroup group(const QString& id, const QString& name)
{
    return ComponentGroup{id, name, std::nullopt};
}

// An account of one page: groups g1 "Core" and g2 "Edge", components c1 (g1), c2 (none),
// c3 (g2), c4 (group "gone", which the page does not list); another page's component x1.
inline const char* const componentsAccount = R"({
    "component_groups": [
        {"id": "g1", "name": "Core", "status_page_id": "page-1"},
        {"id": "g2", "name": "Edge", "status_page_id": "page-1"}
    ],
    "components": [
        {"id": 1, "name": "API", "monitor_state": "up", "component_group_id": "g1", "status_page_id": "page-1"},
        {"id": "c2", "name": "Docs", "monitor_state": "degraded", "status_page_id": "page-1"},
        {"id": "c3", "name": "CDN", "monitor_state": "down", "component_group_id": " g2 ", "status_page_id": "page-1",
         "url": "https://cdn.example.com", "description": "Static files"},
        {"id": "c4", "name": "Legacy", "component_group_id": "gone", "status_page_id": "page-1"},
        {"id": "x1", "name": "Elsewhere", "status_page_id": "page-2"}
    ]
})";
