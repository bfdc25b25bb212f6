/*
 * Loads one page's component list and keeps it patched. loadComponents clears the old failure and
 * starts the load coroutine. That coroutine sends the groups request beside the components
 * request, awaits the components first, then writes the lists, the message and the flags through
 * setters. The flag and message setters emit only on a real change; the list setters emit on every
 * call. A QPointer to the model is checked after each await, so a load that outlives the model
 * writes nothing. replaceComponent and removeComponent patch the list in place when the detail
 * view reports.
 */
#include "StatusPageComponentsViewModel.h"

#include "ErrorDescription.h"
#include "RequestScope.h"
#include "StatusPageAPI.h"

#include <memory>

namespace {

// The groups request of a load, in `scope`. It never throws: a failed groups request is not
// reported, and a load whose components request failed cancels it.
QCoro::Task<std::optional<QList<ComponentGroup>>> fetchGroupsQuietly(QPointer<StatusPageAPI> api,
                                                                      QString pageId, RequestScope* scope)
{
    // Any exception ends here and yields nullopt, whether from the guard, the request call or its
    // await, so awaiting this task in load never throws.
    try {
        if (api) {
            // The guard is local to this lambda, so it exists only while fetchComponentGroups is
            // called; the await below runs after it is gone.
            auto request = [&] {
                const StatusPageAPI::ScopeGuard guard(api, scope);
                return api->fetchComponentGroups(pageId);
            }();
            co_return co_await std::move(request);
        }
    } catch (...) {
    }
    // Reached when `api` is already null or any step threw.
    co_return std::nullopt;
}

} // namespace

StatusPageComponentsViewModel::StatusPageComponentsViewModel(const QString& pageId, StatusPageAPI* api,
                                                             QObject* parent)
    : QObject(parent)
    , m_pageId(pageId)
    , m_api(api)
{
}

// Checks run in this order. Any component present wins, even during a reload. Then comes loading,
// then a failure that holds while the alert is up or a message is set, and otherwise empty.
// Example: reloading a page that shows 3 components reports list, not loading.
StatusPageComponentsViewModel::Content StatusPageComponentsViewModel::content() const
{
    if (!m_components.isEmpty())
        return Content::list;
    if (m_isLoading)
        return Content::loading;
    if (m_showErrorAlert || m_errorMessage)
        return Content::error;
    return Content::empty;
}

void StatusPageComponentsViewModel::loadComponents()
{
    // Without an api no flag changes, so an earlier failure keeps showing.
    if (!m_api)
        return;
    setIsLoading(true);
    setShowErrorAlert(false);
    // Clearing the old failure now means a load that later succeeds leaves no error behind.
    setErrorMessage(std::nullopt);
    // The task is not awaited, so loadComponents returns while the requests are out; the load
    // reports only through the setters.
    load();
}

QCoro::Task<> StatusPageComponentsViewModel::load()
{
    // Copies are taken before any await, and self is checked after each await before a setter
    // runs.
    const QPointer<StatusPageComponentsViewModel> self(this);
    const QPointer<StatusPageAPI> api = m_api;
    const QString pageId = m_pageId;

    // Both requests are in flight together; the components are awaited first. Each load has its
    // own groups scope, since loads overlap; it goes with the load.
    const std::unique_ptr<RequestScope> groupsScope = std::make_unique<RequestScope>();
    // Started before the components request, so both are in flight at once.
    auto groupsTask = fetchGroupsQuietly(api, pageId, groupsScope.get());
    std::exception_ptr failure;
    QList<Component> components;
    try {
        // A failure is kept rather than rethrown, so the groups task can still be awaited below.
        components = co_await api->fetchComponents(pageId);
    } catch (...) {
        failure = std::current_exception();
    }
    // The model was destroyed during the await, so nothing may be written.
    if (!self)
        co_return;

    if (failure) {
        // The groups are of no use without the components: their request ends now, and the load
        // waits for it, so nothing of it is read later.
        groupsScope->abort();
        // Cannot throw, since fetchGroupsQuietly catches everything.
        co_await std::move(groupsTask);
        if (!self)
            co_return;
        // The lists are emptied and the alert set before loading is cleared, so when
        // isLoadingChanged fires, content() already reports error.
        setComponentGroups({});
        setComponents({});
        setErrorMessage(loadErrorMessage(failure));
        setShowErrorAlert(true);
        setIsLoading(false);
        co_return;
    }

    // Components are published before the groups arrive, so rows may show briefly without their
    // groups.
    setComponents(std::move(components));
    std::optional<QList<ComponentGroup>> groups = co_await std::move(groupsTask);
    if (!self)
        co_return;
    // A failed groups answer becomes an empty list.
    setComponentGroups(groups.value_or(QList<ComponentGroup>{}));
    setIsLoading(false);
}

QString StatusPageComponentsViewModel::loadErrorMessage(std::exception_ptr error)
{
    try {
        // Rethrown only to sort it by type. An HTTP APIError with status 400, 401 or 403 gets a
        // fixed text. Anything else, including other statuses and non-APIError exceptions, falls
        // through to errorDescription. Example: a 404 breaks out of the switch.
        std::rethrow_exception(error);
    } catch (const StatusPageAPI::APIError& e) {
        if (e.kind() == StatusPageAPI::APIError::Kind::HttpStatus) {
            switch (e.statusCode()) {
            case 400:
                return QStringLiteral("Bad request. The status page ID may be invalid.");
            case 401:
                return QStringLiteral("Components are not available for this status page. "
                                      "Your plan may not include this feature.");
            case 403:
                return QStringLiteral("Access forbidden. Check your API key scopes.");
            default:
                break;
            }
        }
    } catch (...) {
    }
    return errorDescription(error);
}

void StatusPageComponentsViewModel::dismissErrorAlert()
{
    setShowErrorAlert(false);
}

void StatusPageComponentsViewModel::replaceComponent(const Component& updated)
{
    for (Component& component : m_components) {
        // Only the first match is replaced, and the signal fires only when a match was found; an
        // unknown id changes nothing.
        if (component.id == updated.id) {
            component = updated;
            Q_EMIT componentsChanged();
            return;
        }
    }
}

void StatusPageComponentsViewModel::removeComponent(const Component& deleted)
{
    m_components.removeIf([&deleted](const Component& component) { return component.id == deleted.id; });
    // Emits even when no component had that id.
    Q_EMIT componentsChanged();
}

void StatusPageComponentsViewModel::setComponents(QList<Component> components)
{
    m_components = std::move(components);
    Q_EMIT componentsChanged();
}

void StatusPageComponentsViewModel::setComponentGroups(QList<ComponentGroup> groups)
{
    m_componentGroups = std::move(groups);
    Q_EMIT componentGroupsChanged();
}

void StatusPageComponentsViewModel::setIsLoading(bool isLoading)
{
    // Emits only on change, so the resets in loadComponents send nothing when already clear.
    if (m_isLoading == isLoading)
        return;
    m_isLoading = isLoading;
    Q_EMIT isLoadingChanged(isLoading);
}

void StatusPageComponentsViewModel::setShowErrorAlert(bool show)
{
    if (m_showErrorAlert == show)
        return;
    m_showErrorAlert = show;
    Q_EMIT showErrorAlertChanged(show);
}

void StatusPageComponentsViewModel::setErrorMessage(std::optional<QString> message)
{
    // Two nullopts compare equal, and two messages compare by text.
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}
