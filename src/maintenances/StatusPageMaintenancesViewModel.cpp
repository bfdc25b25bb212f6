/*
 * Loads one page's maintenance windows through StatusPageAPI in a coroutine and keeps them for the
 * tab, along with a loading flag and the last error. Each state change emits changed(), and the
 * tab reads content() to pick a panel. A generation counter ties each load to its request, so only
 * the newest answer is applied.
 */
#include "StatusPageMaintenancesViewModel.h"

#include "ErrorDescription.h"
#include "StatusPageAPI.h"

StatusPageMaintenancesViewModel::StatusPageMaintenancesViewModel(const QString& pageId, StatusPageAPI* api,
                                                                 QObject* parent)
    : QObject(parent)
    , m_pageId(pageId)
    , m_api(api)
{
}

StatusPageMaintenancesViewModel::Content StatusPageMaintenancesViewModel::content() const
{
    // A spinner or error panel only replaces an empty list, so a reload over listed rows keeps
    // showing them.
    if (m_isLoading && m_maintenances.isEmpty())
        return Content::loading;
    if (m_error && m_maintenances.isEmpty())
        return Content::error;
    if (m_maintenances.isEmpty())
        return Content::empty;
    return Content::list;
}

void StatusPageMaintenancesViewModel::loadMaintenances()
{
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();
    // The counter is bumped before the load starts, so this load's number is the newest until
    // another call bumps it again.
    load(++m_generation);
}

QCoro::Task<> StatusPageMaintenancesViewModel::load(quint64 generation)
{
    // The model may be destroyed while the fetch is awaited. The guard is checked before any
    // member is read after resuming.
    QPointer<StatusPageMaintenancesViewModel> self(this);
    QList<Maintenance> answer;
    std::exception_ptr failure;
    try {
        if (!m_api)
            throw std::runtime_error("The service client is gone.");
        answer = co_await m_api->fetchMaintenances();
    } catch (...) {
        // A missing client is thrown above, so it ends up here like any failed fetch and becomes
        // the error text.
        failure = std::current_exception();
    }
    if (!self || generation != m_generation)
        co_return;

    if (failure) {
        m_error = errorDescription(failure);
    } else {
        QList<Maintenance> kept;
        for (const Maintenance& m : std::as_const(answer)) {
            // Windows with no page id, or another page's id, are dropped from the account-wide
            // answer.
            if (m.statusPageId && *m.statusPageId == m_pageId)
                kept.append(m);
        }
        m_maintenances = std::move(kept);
    }
    m_isLoading = false;
    Q_EMIT changed();
}

void StatusPageMaintenancesViewModel::replaceMaintenance(const Maintenance& updated)
{
    for (Maintenance& m : m_maintenances) {
        if (m.id == updated.id) {
            m = updated;
            Q_EMIT changed();
            return;
        }
    }
}

void StatusPageMaintenancesViewModel::removeMaintenance(const QString& id)
{
    if (m_maintenances.removeIf([&id](const Maintenance& m) { return m.id == id; }) > 0)
        Q_EMIT changed();
}

void StatusPageMaintenancesViewModel::insertMaintenance(const Maintenance& created)
{
    m_maintenances.prepend(created);
    Q_EMIT changed();
}
