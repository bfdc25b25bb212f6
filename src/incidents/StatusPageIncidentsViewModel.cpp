/*
 * Keeps one page's incident list for the Incidents tab. loadIncidents marks a load, clears the
 * error and announces the change, then runLoad fetches and applies the answer when it arrives.
 * insertIncident and removeIncident edit the list directly and announce the change themselves.
 */
#include "StatusPageIncidentsViewModel.h"

#include "ErrorDescription.h"
#include "StatusPageAPI.h"

#include <stdexcept>

StatusPageIncidentsViewModel::StatusPageIncidentsViewModel(const QString& pageId, StatusPageAPI* api,
                                                           QObject* parent)
    : QObject(parent)
    , m_pageId(pageId)
    , m_api(api)
{
}

void StatusPageIncidentsViewModel::loadIncidents()
{
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();
    // The returned task is not kept or awaited, so loadIncidents returns without waiting for the
    // answer.
    runLoad();
}

QCoro::Task<void> StatusPageIncidentsViewModel::runLoad()
{
    // The guard is checked after the await, because the model may have been deleted while the
    // request ran.
    QPointer<StatusPageIncidentsViewModel> self(this);
    QList<Incident> incidents;
    std::exception_ptr failure;
    try {
        // Throwing inside the try turns a missing client into an ordinary failed load with an
        // error text.
        if (!m_api)
            throw std::runtime_error("The service client is not available.");
        incidents = co_await m_api->fetchIncidents(m_pageId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // On failure the list is left untouched; on success the old list is replaced whole.
    if (failure)
        m_error = errorDescription(failure);
    else
        m_incidents = std::move(incidents);
    m_isLoading = false;
    Q_EMIT changed();
}

void StatusPageIncidentsViewModel::insertIncident(const Incident& incident)
{
    m_incidents.prepend(incident);
    Q_EMIT changed();
}

bool StatusPageIncidentsViewModel::removeIncident(const QString& id)
{
    const qsizetype removed = m_incidents.removeIf([&](const Incident& incident) { return incident.id == id; });
    // The signal is sent only when some incident was removed, so an unknown id causes no render.
    if (removed > 0)
        Q_EMIT changed();
    return removed > 0;
}
