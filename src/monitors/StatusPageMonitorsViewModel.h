#pragma once

#include "Monitor.h"
#include "MonitorRequests.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class StatusPageAPI;

// The list of one page's monitors, loaded by the Monitors tab while it is shown. The account's
// whole list is read and only the page's monitors are kept, in the service's order.
// `performingActions` holds the ids of monitors with a pause, resume or check under way; after a
// successful action only that one monitor is re-read and replaced, never the whole list.
// Creating it sends no request and cannot fail; it starts empty.
class StatusPageMonitorsViewModel : public QObject
{
    Q_OBJECT

public:
    // `api` is not owned; without one every request fails with a plain error.
    StatusPageMonitorsViewModel(const QString& pageId, StatusPageAPI* api, QObject* parent = nullptr);

    QString pageId() const { return m_pageId; }
    const QList<Monitor>& monitors() const { return m_monitors; }
    bool isLoading() const { return m_isLoading; }
    // The description of the last load's failure; cleared when a load starts.
    const std::optional<QString>& error() const { return m_error; }
    const QSet<QString>& performingActions() const { return m_performingActions; }
    bool showErrorAlert() const { return m_showErrorAlert; }
    // The description of the last failed action; only ever overwritten.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    // Starts a load and returns at once. Loads may overlap; each writes its outcome when it ends.
    void loadMonitors();

    // Resumes the monitor when the value handed in says it is paused, else pauses it; then
    // re-reads it. Never throws; failures go to the alert.
    QCoro::Task<> togglePause(Monitor monitor);
    QCoro::Task<> runCheck(Monitor monitor);
    // Re-reads the monitors and replaces the first element with this id; a failure is dropped.
    QCoro::Task<> refreshMonitor(QString id);

    // Replaces the first element with `updated`'s id, in place; nothing when none matches.
    void replaceMonitor(const Monitor& updated);

    // The alert's "OK".
    void dismissErrorAlert();

    // The page's monitors of an account-wide answer, in its order.
    static QList<Monitor> monitorsOfPage(const QList<Monitor>& all, const QString& pageId);

Q_SIGNALS:
    void monitorsChanged();
    // Only the element at `index` changed.
    void monitorReplaced(qsizetype index);
    void isLoadingChanged();
    void errorChanged();
    void performingActionsChanged();
    void showErrorAlertChanged();
    void errorMessageChanged();

private:
    QCoro::Task<> runLoad();
    QCoro::Task<> perform(MonitorAction action, Monitor monitor);
    QCoro::Task<QList<Monitor>> fetchMonitors();

    void setMonitors(QList<Monitor> monitors);
    void setIsLoading(bool loading);
    void setError(std::optional<QString> error);
    void setPerforming(const QString& id, bool performing);
    void failAction(const QString& description);

    QString m_pageId;
    QPointer<StatusPageAPI> m_api;
    QList<Monitor> m_monitors;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    QSet<QString> m_performingActions;
    bool m_showErrorAlert = false;
    std::optional<QString> m_errorMessage;
};
