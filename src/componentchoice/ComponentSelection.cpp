/*
 * Keeps one sheet's group, component and monitor ids and keeps the loader's monitor list in step
 * with them. Each choose call compares with the stored id first, so a repeated choice neither
 * clears anything nor starts a load.
 */
#include "ComponentSelection.h"

#include "ComponentChoiceLoader.h"

ComponentSelection::ComponentSelection(ComponentChoiceLoader *loader)
    : m_loader(loader)
{
}

bool ComponentSelection::chooseGroup(const QString &groupId)
{
    if (groupId == m_groupId)
        return false;
    m_groupId = groupId;
    m_componentId.clear();
    m_monitorId.clear();
    m_loader->clearMonitors();
    return true;
}

bool ComponentSelection::chooseComponent(const QString &componentId)
{
    if (componentId == m_componentId)
        return false;
    m_componentId = componentId;
    m_monitorId.clear();
    // "Select a component" loads nothing; a real component loads its own monitors, and any
    // answer still coming for the previous one is dropped.
    m_loader->loadMonitors(componentId);
    return true;
}

bool ComponentSelection::chooseMonitor(const QString &monitorId)
{
    if (monitorId == m_monitorId)
        return false;
    m_monitorId = monitorId;
    return true;
}

bool ComponentSelection::isValid() const
{
    // With no group the choice is the whole page and is valid. Group "g1" with no component is
    // invalid.
    return m_groupId.isEmpty() || !m_componentId.isEmpty();
}

QString ComponentSelection::affectedComponentId() const
{
    if (m_groupId.isEmpty())
        return {};
    return m_componentId;
}

QString ComponentSelection::affectedMonitorId() const
{
    const QString componentId = affectedComponentId();
    // A monitor picked earlier counts only while the loader's list still belongs to the sent
    // component.
    if (componentId.isEmpty() || m_loader->monitorsComponentId() != componentId)
        return {};
    return m_monitorId;
}
