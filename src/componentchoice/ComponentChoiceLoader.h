#pragma once

#include "Component.h"
#include "ComponentGroup.h"
#include "ComponentMonitor.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class RequestScope;
class StatusPageAPI;

// What a creation sheet reads for its component choice: the page's components and component
// groups, and the monitors of the chosen component. One per open sheet; every request it sends
// belongs to it, and abort() (or deleting it) ends them all: their replies are aborted and the
// loader's state and signals stay as they were from then on. A sheet aborts it when it closes.
class ComponentChoiceLoader : public QObject
{
    Q_OBJECT

public:
    // `api` is not owned; without one, loads end at once with empty lists.
    ComponentChoiceLoader(StatusPageAPI *api, QString pageId, QObject *parent = nullptr);
    ~ComponentChoiceLoader() override;

    QString pageId() const { return m_pageId; }

    // Loads the page's components and groups, both requests at once. The components are stored
    // as soon as they arrive, before the groups. A failed components request drops both lists
    // (the groups request is aborted) and emits componentsLoadFailed(); a failed groups request
    // leaves the groups empty and says nothing. Runs once: a later call does nothing.
    void loadComponents();
    const QList<Component> &components() const { return m_components; }
    const QList<ComponentGroup> &componentGroups() const { return m_componentGroups; }
    bool isLoadingComponents() const { return m_isLoadingComponents; }

    // Loads the monitors of `componentId` in place of the current list, which is emptied at once.
    // Only the newest load counts: an answer for a component asked for earlier is dropped, and
    // isLoadingMonitors() stays true until the newest load has answered. A failure of the
    // newest load empties the list and emits monitorsLoadFailed(). An empty id is clearMonitors().
    void loadMonitors(const QString &componentId);
    // Empties the list and drops any load still running (the group or component was changed).
    void clearMonitors();
    const QList<ComponentMonitor> &componentMonitors() const { return m_componentMonitors; }
    bool isLoadingMonitors() const { return m_isLoadingMonitors; }
    // The component the monitor list (or the running load) belongs to; empty when none.
    QString monitorsComponentId() const { return m_monitorsComponentId; }

    // Ends every request of the loader; nothing changes or is signalled afterwards.
    void abort();
    bool isAborted() const { return m_aborted; }

Q_SIGNALS:
    // The components, the groups or isLoadingComponents() changed.
    void componentsChanged();
    // The components request failed; `description` is the error's user text. Both lists are
    // empty by now; isLoadingComponents() turns false right after.
    void componentsLoadFailed(const QString &description);
    // The monitor list, its component or isLoadingMonitors() changed.
    void monitorsChanged();
    // The newest monitor load failed; `description` is the error's user text. The list is empty.
    void monitorsLoadFailed(const QString &description);

private:
    QCoro::Task<> runComponentsLoad();
    QCoro::Task<> runMonitorsLoad(QString componentId, quint64 generation);
    bool isGone(const QPointer<ComponentChoiceLoader> &self) const;

    QPointer<StatusPageAPI> m_api;
    QString m_pageId;
    RequestScope *m_scope = nullptr;
    // The groups request alone, ended when the components request fails.
    RequestScope *m_groupsScope = nullptr;
    bool m_aborted = false;
    bool m_componentsLoadStarted = false;

    QList<Component> m_components;
    QList<ComponentGroup> m_componentGroups;
    bool m_isLoadingComponents = false;

    QList<ComponentMonitor> m_componentMonitors;
    QString m_monitorsComponentId;
    bool m_isLoadingMonitors = false;
    // Bumped by every monitor load and clear: only the newest load may store its answer.
    quint64 m_monitorGeneration = 0;
};
