#pragma once

#include "Incident.h"
#include "StatusPageAPI.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BusyOverlay;
class MarqueeText;
class PlainTextEditor;
class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolBar;
class QVBoxLayout;
class StatusMarkdownContent;

// The screen of one incident: its title with status, severity and acknowledgement badges, a
// timeline with the incident's duration, the assignee, the rendered message, and the actions
// acknowledge, resolve, escalate, delete and post an update, each sent to the service.
//
// After a successful action the screen hands the incident as the service now reports it to
// `onUpdate`; its presenter decides what the screen shows (setIncident). A deletion is reported to
// `onDeleted` and closes the screen. An action keeps running when the screen closes: its result
// still reaches the callbacks (their owner guards itself), but never a screen that is gone.
class IncidentDetailView : public QWidget
{
    Q_OBJECT

public:
    enum class DetailAction { acknowledge, resolve, escalate, deleteIncident };

    using UpdateHandler = std::function<void(const Incident&)>;
    using DeleteHandler = std::function<void(const QString& incidentId)>;

    // "2h 5m", "2h", "5m", "< 1m"; whole hours and the remaining whole minutes, no larger unit;
    // empty for a span that runs backwards by a minute or more.
    static QString durationText(const QDateTime& start, const QDateTime& end);

    // `api` is not owned.
    IncidentDetailView(const Incident& incident, StatusPageAPI* api, UpdateHandler onUpdate,
                       QWidget* parent = nullptr);

    void setOnDeleted(DeleteHandler onDeleted) { m_onDeleted = std::move(onDeleted); }

    const Incident& incident() const { return m_incident; }
    // A newer record of the incident: the header, timeline, assignee and message follow it; what
    // the user is doing (an update being written, a running action) stays as it is.
    void setIncident(const Incident& incident);

    bool actionInProgress() const { return m_actionInProgress; }
    bool isEditing() const { return m_isEditing; }
    QString editMessage() const;
    const std::optional<QString>& actionError() const { return m_actionError; }
    bool showsDeleteConfirmation() const { return m_showDeleteConfirmation; }

    QSize sizeHint() const override;

public Q_SLOTS:
    // Starts the action and returns at once.
    void performAction(DetailAction action);
    void beginUpdate();
    void cancelEditing();
    void saveUpdate();
    // The trash button: asks before anything is deleted.
    void confirmDelete();

Q_SIGNALS:
    // After every change of the screen's own state (busy, editing, error).
    void stateChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The actions in DetailAction's order, then posting an update.
    enum class Request { acknowledge, resolve, escalate, deleteIncident, appendUpdate };

    // Sends one action or update and applies its outcome.
    QCoro::Task<void> runRequest(Request request, QString message = QString());
    void startBusy();
    void endBusy();
    void showActionError(const QString& description);
    void dismiss();
    void refresh();
    void rebuildHeader();
    void rebuildTimeline();
    void updateEditing();
    void updateEnabled();
    // Whether the focus of the window is on this screen.
    bool holdsFocus() const;
    void focusAddUpdate();
    QWidget* actionsContent();

    Incident m_incident;
    QPointer<StatusPageAPI> m_api;
    UpdateHandler m_onUpdate;
    DeleteHandler m_onDeleted;

    bool m_actionInProgress = false;
    std::optional<QString> m_actionError;
    bool m_showDeleteConfirmation = false;
    bool m_isEditing = false;
    bool m_repaintPending = false;

    QToolBar* m_toolbar;
    QAction* m_closeAction;
    QAction* m_cancelAction;
    QAction* m_deleteAction;
    QWidget* m_scrollContent;
    BusyOverlay* m_overlay;
    QWidget* m_header;
    QWidget* m_timeline;
    QGroupBox* m_assignedBox;
    QLabel* m_assignedText;
    QGroupBox* m_descriptionBox;
    StatusMarkdownContent* m_message;
    PlainTextEditor* m_editor;
    QWidget* m_viewingActions;
    QWidget* m_editingActions;
    QPushButton* m_acknowledgeButton;
    QPushButton* m_resolveButton;
    QPushButton* m_escalateButton;
    QPushButton* m_addUpdateButton;
    QPushButton* m_saveUpdateButton;
};
