#pragma once

#include <QString>

class ComponentChoiceLoader;

// What a creation sheet has chosen as the affected part of its page: a group, a component of it
// and a monitor of that component, each empty while nothing is chosen. Changing the group or the
// component drops the choices below it and tells the loader which monitors to show. Plain data
// of one sheet; the loader is not owned and must outlive it.
class ComponentSelection
{
public:
    explicit ComponentSelection(ComponentChoiceLoader *loader);

    QString groupId() const { return m_groupId; }
    QString componentId() const { return m_componentId; }
    QString monitorId() const { return m_monitorId; }

    // Each returns whether the choice changed; choosing what is already chosen does nothing.
    // A new group clears the component, the monitor and the loaded monitors.
    bool chooseGroup(const QString &groupId);
    // A new component clears the monitor and loads the component's monitors (none for an empty id).
    bool chooseComponent(const QString &componentId);
    bool chooseMonitor(const QString &monitorId);

    // A chosen group needs a component; a monitor is never required.
    bool isValid() const;
    // The component to send; empty for the whole page. A group only narrows the choice: without
    // one, a component picked before does not count.
    QString affectedComponentId() const;
    // The monitor to send; empty unless it goes beside the component whose monitors are loaded.
    QString affectedMonitorId() const;

private:
    ComponentChoiceLoader *m_loader = nullptr;
    QString m_groupId;
    QString m_componentId;
    QString m_monitorId;
};
