/*
 * Loads a page's components and groups, and the monitors of one chosen component, for the creation
 * forms. runComponentsLoad fetches components and groups together and publishes them through
 * componentsChanged. runMonitorsLoad fetches monitors for one component, and a generation counter
 * drops answers that are out of date. Any emit can run code that aborts or deletes the loader, so
 * after each emit or await the coroutines check isGone and stop. abort ends both request scopes;
 * groups have a scope of their own so they can be ended alone.
 */
#include "ComponentChoiceLoader.h"

#include "ErrorDescription.h"
#include "RequestScope.h"
#include "StatusPageAPI.h"

#include <exception>
#include <optional>
#include <utility>

ComponentChoiceLoader::ComponentChoiceLoader(StatusPageAPI *api, QString pageId, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_pageId(std::move(pageId))
    , m_scope(new RequestScope(this))
    , m_groupsScope(new RequestScope(this))
{
}

ComponentChoiceLoader::~ComponentChoiceLoader()
{
    // Aborting here lets coroutines that resume during destruction see m_aborted through isGone
    // and leave the members alone.
    abort();
}

void ComponentChoiceLoader::abort()
{
    if (m_aborted)
        return;
    // Set first: an aborted reply can resume its load right inside the calls below.
    m_aborted = true;
    m_groupsScope->abort();
    m_scope->abort();
}

bool ComponentChoiceLoader::isGone(const QPointer<ComponentChoiceLoader> &self) const
{
    // While the destructor runs the pointer is still set, but the loader is already aborted.
    return !self || m_aborted;
}

void ComponentChoiceLoader::loadComponents()
{
    if (m_componentsLoadStarted || m_aborted)
        return;
    // The components load at most once per loader, even after it fails.
    m_componentsLoadStarted = true;
    runComponentsLoad();
}

QCoro::Task<> ComponentChoiceLoader::runComponentsLoad()
{
    QPointer<ComponentChoiceLoader> self(this);
    m_isLoadingComponents = true;
    Q_EMIT componentsChanged();
    if (isGone(self))
        co_return;

    std::optional<QCoro::Task<QList<Component>>> componentsRequest;
    std::optional<QCoro::Task<QList<ComponentGroup>>> groupsRequest;
    // Both requests start before either is awaited, so they run at the same time. Each request is
    // created under its own scope's guard, which lets the groups request be ended separately.
    // Without m_api, both lists end up empty.
    if (m_api) {
        {
            const StatusPageAPI::ScopeGuard guard(m_api, m_scope);
            componentsRequest.emplace(m_api->fetchComponents(m_pageId));
        }
        const StatusPageAPI::ScopeGuard guard(m_api, m_groupsScope);
        groupsRequest.emplace(m_api->fetchComponentGroups(m_pageId));
    }

    std::optional<QList<Component>> components;
    std::exception_ptr componentsError;
    try {
        if (componentsRequest)
            components = co_await std::move(*componentsRequest);
        else
            components.emplace();
    } catch (...) {
        componentsError = std::current_exception();
    }
    if (isGone(self))
        co_return;

    if (componentsError) {
        // The groups are of no use without the components: end that request and wait for it, so
        // nothing of it lands later.
        m_groupsScope->abort();
        if (groupsRequest) {
            try {
                co_await std::move(*groupsRequest);
            } catch (...) {
            }
        }
        if (isGone(self))
            co_return;
        // Both lists are emptied on failure, so the forms never show groups from an earlier load.
        m_components.clear();
        m_componentGroups.clear();
        Q_EMIT componentsChanged();
        if (isGone(self))
            co_return;
        Q_EMIT componentsLoadFailed(errorDescription(componentsError));
        if (isGone(self))
            co_return;
    } else {
        m_components = std::move(*components);
        Q_EMIT componentsChanged();
        if (isGone(self))
            co_return;
        QList<ComponentGroup> groups;
        try {
            if (groupsRequest)
                groups = co_await std::move(*groupsRequest);
        } catch (...) {
            // A page whose groups cannot be read offers no group; there is nothing to report.
            groups.clear();
        }
        if (isGone(self))
            co_return;
        m_componentGroups = std::move(groups);
    }
    // The loading flag is cleared only after the groups settle, so the forms see one finished
    // state.
    m_isLoadingComponents = false;
    Q_EMIT componentsChanged();
}

void ComponentChoiceLoader::clearMonitors()
{
    if (m_aborted)
        return;
    ++m_monitorGeneration;
    m_componentMonitors.clear();
    m_monitorsComponentId.clear();
    m_isLoadingMonitors = false;
    Q_EMIT monitorsChanged();
}

void ComponentChoiceLoader::loadMonitors(const QString &componentId)
{
    if (componentId.isEmpty()) {
        clearMonitors();
        return;
    }
    if (m_aborted)
        return;
    // Each load takes a new number. For example, if the user picks "a" (generation 1) and then "b"
    // (2), the answer for "a" comes back with 1 and is dropped.
    const quint64 generation = ++m_monitorGeneration;
    m_componentMonitors.clear();
    m_monitorsComponentId = componentId;
    m_isLoadingMonitors = true;
    Q_EMIT monitorsChanged();
    // The monitorsChanged handler may have aborted the loader or asked for another component, so
    // the request starts only if neither happened.
    if (!m_aborted && generation == m_monitorGeneration)
        runMonitorsLoad(componentId, generation);
}

QCoro::Task<> ComponentChoiceLoader::runMonitorsLoad(QString componentId, quint64 generation)
{
    QPointer<ComponentChoiceLoader> self(this);
    QList<ComponentMonitor> monitors;
    std::exception_ptr error;
    try {
        if (m_api) {
            auto request = [&] {
                const StatusPageAPI::ScopeGuard guard(m_api, m_scope);
                // The request shares m_scope with the components load, so abort ends it as well.
                return m_api->fetchComponentMonitors({componentId});
            }();
            monitors = co_await std::move(request);
        }
    } catch (...) {
        error = std::current_exception();
    }
    // An answer for a component that is no longer the one asked for last is of no use.
    if (isGone(self) || generation != m_monitorGeneration)
        co_return;
    // A failure leaves an empty list, and the failure signal is sent after monitorsChanged, only
    // if the loader is still there and still on this generation.
    m_componentMonitors = error ? QList<ComponentMonitor>{} : std::move(monitors);
    m_isLoadingMonitors = false;
    Q_EMIT monitorsChanged();
    if (error && !isGone(self) && generation == m_monitorGeneration)
        Q_EMIT monitorsLoadFailed(errorDescription(error));
}
