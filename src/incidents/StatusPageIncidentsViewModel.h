#pragma once

#include "Incident.h"
#include "StatusPageAPI.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>


// The list of one page's incidents, loaded by the Incidents tab each time it comes on screen and
// on refresh. Creating it sends no request and cannot fail; it starts empty.
//
// Loads are not serialised: each call sends a request and each answer is applied when it
// arrives, so the list holds the last successful answer to finish. A failed load keeps the list
// as it was and records the error's text.
class StatusPageIncidentsViewModel : public QObject
{
    Q_OBJECT

public:
    // `api` is not owned; without one every load fails with a clear error.
    StatusPageIncidentsViewModel(const QString& pageId, StatusPageAPI* api, QObject* parent = nullptr);

    QString pageId() const { return m_pageId; }
    const QList<Incident>& incidents() const { return m_incidents; }
    bool isLoading() const { return m_isLoading; }
    // The description of the last failed load; cleared when a load starts.
    const std::optional<QString>& error() const { return m_error; }

    // Starts one load and returns at once; it never throws.
    void loadIncidents();

    // An incident created from the tab goes first, wherever the service would order it.
    void insertIncident(const Incident& incident);
    // A deleted incident leaves the list at once. False when no row had that id.
    bool removeIncident(const QString& id);

Q_SIGNALS:
    // After every change of the list, the loading flag or the error.
    void changed();

private:
    QCoro::Task<void> runLoad();

    QString m_pageId;
    QPointer<StatusPageAPI> m_api;
    QList<Incident> m_incidents;
    bool m_isLoading = false;
    std::optional<QString> m_error;
};
