#pragma once

#include "Monitor.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class StatusPageAPI;

// The rules of the monitor detail screen: its own copy of the monitor, one action at a time, and
// after each successful action a re-read of the account's monitors whose fresh record replaces
// the copy and is handed on through `monitorUpdated`. A failed action or re-read goes to the
// screen's alert.
//
// An action outlives the screen: when the screen goes while one runs, call release(); the
// controller then finishes the action, still hands the fresh record on, and deletes itself.
class MonitorDetailController : public QObject
{
    Q_OBJECT

public:
    enum class DetailAction { pauseResume, checkNow };

    MonitorDetailController(const Monitor& monitor, StatusPageAPI* api, QObject* parent = nullptr);

    const Monitor& currentMonitor() const { return m_currentMonitor; }
    bool actionInProgress() const { return m_actionInProgress; }
    const std::optional<QString>& actionError() const { return m_actionError; }
    bool showErrorAlert() const { return m_showErrorAlert; }

    // Starts the action and returns at once. Ignored while another one runs.
    void performAction(DetailAction action);
    // The alert's "OK".
    void dismissErrorAlert();

    // Deletes the controller now when idle, else once the running action has ended.
    void release();

    // The screen's texts that follow the copy.
    QString pauseResumeText() const;   // "Pause Monitor" / "Resume Monitor"
    QString pauseResumeSymbol() const; // "pause.fill" / "play.fill"
    // The "URL" row: none when the address is absent or does not parse; a link only for web
    // addresses (http, https), anything else is shown as plain text.
    struct AddressRow
    {
        QString text;
        std::optional<QUrl> link;
    };
    std::optional<AddressRow> addressRow() const;
    // "60s"; none without an interval.
    std::optional<QString> intervalText() const;
    // The configuration time as a local date; none without one.
    std::optional<QString> configUpdatedText(const QLocale& locale = QLocale()) const;

Q_SIGNALS:
    void currentMonitorChanged();
    void actionInProgressChanged();
    void errorAlertChanged();
    // The monitor as the service reports it after a successful action.
    void monitorUpdated(const Monitor& monitor);
    void actionFinished();

private:
    QCoro::Task<> run(DetailAction action);
    void setActionInProgress(bool inProgress);

    Monitor m_currentMonitor;
    QPointer<StatusPageAPI> m_api;
    bool m_actionInProgress = false;
    std::optional<QString> m_actionError;
    bool m_showErrorAlert = false;
    bool m_released = false;
};
