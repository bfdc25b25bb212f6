#pragma once

#include "Maintenance.h"
#include "MaintenanceDraft.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class BusyOverlay;
class DateTimePicker;
class PlainTextEditor;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class StatusPageAPI;

// The screen of one maintenance window: title, status badge, timeline and message, the actions its
// status allows (start a scheduled window now, complete a running one now, delete after a
// confirmation) and an edit form for title, message, start and end. It keeps its own copy of the
// window and replaces it with what the service returns; results go back to the tab through the
// two callbacks, which are called even when the screen is gone by the time the answer arrives.
class MaintenanceDetailView : public QWidget
{
    Q_OBJECT

public:
    using MaintenanceHandler = std::function<void(const Maintenance&)>;

    // `api` is not owned. `onUpdate` gets the window as the service returned it after a save, a
    // start or a completion; `onDelete` gets the window once its deletion succeeded.
    MaintenanceDetailView(const Maintenance& maintenance, const QString& pageId, StatusPageAPI* api,
                          MaintenanceHandler onUpdate, MaintenanceHandler onDelete, QWidget* parent = nullptr);

    const Maintenance& currentMaintenance() const { return m_current; }
    QString pageId() const { return m_pageId; }
    bool isEditing() const { return m_isEditing; }
    bool isPerformingAction() const { return m_isPerformingAction; }
    // The text of the open error alert, if any.
    std::optional<QString> alertMessage() const { return m_alertMessage; }
    // The edit form's values as they stand.
    MaintenanceDraft draft() const;

    // Which one-click action the status offers: start a scheduled window, complete a running one;
    // any other status offers neither (deleting is always offered).
    static bool offersStart(const QString& status);
    static bool offersComplete(const QString& status);

    void startEditing();
    void cancelEditing();
    void save();
    void startMaintenance();
    void completeMaintenance();
    // Asks for confirmation; "Delete" deletes.
    void confirmDelete();
    // Pops this screen.
    void closeScreen();

    // Controls, for tests and keyboard focus. The read-only ones are rebuilt with each change of
    // the window; null when the status hides them.
    QPushButton* closeButton() const { return m_closeButton; }
    QToolButton* actionsButton() const { return m_actionsButton; }
    QAction* editAction() const { return m_editAction; }
    QAction* deleteAction() const { return m_deleteAction; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* startButton() const { return m_startButton; }
    QPushButton* completeButton() const { return m_completeButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QLineEdit* titleField() const { return m_titleField; }
    PlainTextEditor* messageEditor() const { return m_messageEditor; }
    DateTimePicker* startPicker() const { return m_startPicker; }
    DateTimePicker* endPicker() const { return m_endPicker; }
    QWidget* readOnlySections() const { return m_readOnly; }
    QWidget* editForm() const { return m_editForm; }
    BusyOverlay* overlay() const { return m_overlay; }

    QSize sizeHint() const override;

private:
    // The fields of a PATCH; absent ones are left out of the body.
    struct Patch
    {
        std::optional<QString> title;
        std::optional<QString> message;
        std::optional<QDateTime> startAt;
        std::optional<QDateTime> endAt;
    };

    QWidget* buildEditForm();
    void rebuildReadOnly();
    void updateControls();
    void setPerformingAction(bool busy);
    void showAlert(const QString& message);
    void performDelete();
    QCoro::Task<> sendPatch(Patch patch, bool leavesEditing);
    QCoro::Task<> sendDelete();

    Maintenance m_current;
    QString m_pageId;
    QPointer<StatusPageAPI> m_api;
    MaintenanceHandler m_onUpdate;
    MaintenanceHandler m_onDelete;
    bool m_isEditing = false;
    bool m_isPerformingAction = false;
    std::optional<QString> m_alertMessage;

    QPushButton* m_closeButton = nullptr;
    QToolButton* m_actionsButton = nullptr;
    QAction* m_editAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QScrollArea* m_scroll = nullptr;
    BusyOverlay* m_overlay = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QWidget* m_readOnly = nullptr;
    QWidget* m_editForm = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_completeButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QLineEdit* m_titleField = nullptr;
    PlainTextEditor* m_messageEditor = nullptr;
    DateTimePicker* m_startPicker = nullptr;
    DateTimePicker* m_endPicker = nullptr;
};
