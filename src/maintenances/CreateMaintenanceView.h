#pragma once

#include "ComponentSelection.h"
#include "Maintenance.h"
#include "MaintenanceDraft.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class BusyOverlay;
class ComponentChoiceLoader;
class DateTimePicker;
class OptionPicker;
class PlainTextEditor;
class QLabel;
class QMessageBox;
class QLineEdit;
class QPushButton;
class StatusPageAPI;

// The sheet that schedules a new maintenance window for one page: title, optional message, the
// affected part of the page and the start and end, chosen on calendars. Save stays disabled until
// the title is not blank, the end lies after the start and a chosen group has a component. The
// times go to the service as UTC instants, whatever the machine's time zone.
class CreateMaintenanceView : public QDialog
{
    Q_OBJECT

public:
    using CreatedHandler = std::function<void(const Maintenance&)>;

    // `api` is not owned. `onCreated` gets the window the service created, before the sheet closes.
    CreateMaintenanceView(const QString& pageId, StatusPageAPI* api, CreatedHandler onCreated,
                          QWidget* parent = nullptr);

    // Opens a sheet window-modal over `parent`; it deletes itself once closed.
    static CreateMaintenanceView* present(const QString& pageId, StatusPageAPI* api, CreatedHandler onCreated,
                                          QWidget* parent);

    QString pageId() const { return m_pageId; }
    bool isCreating() const { return m_isCreating; }
    // The text of the open error alert, if any.
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    MaintenanceDraft draft() const;
    QString selectedComponentGroupID() const { return m_selection.groupId(); }
    QString selectedComponentID() const { return m_selection.componentId(); }
    QString selectedMonitorID() const { return m_selection.monitorId(); }
    ComponentChoiceLoader* loader() const { return m_loader; }
    // A chosen group needs a component; a monitor is never required.
    bool isComponentSelectionValid() const;
    bool canSave() const;
    // The ids Save would send as the affected component and monitor; absent for the whole page.
    std::optional<QStringList> affectedComponents() const;
    std::optional<QStringList> affectedMonitorIds() const;

    // Sends the window when the form allows it.
    void create();

    QLineEdit* titleField() const { return m_titleField; }
    PlainTextEditor* messageEditor() const { return m_messageEditor; }
    DateTimePicker* startPicker() const { return m_startPicker; }
    DateTimePicker* endPicker() const { return m_endPicker; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    OptionPicker* groupPicker() const { return m_groupPicker; }
    OptionPicker* componentPicker() const { return m_componentPicker; }
    OptionPicker* monitorPicker() const { return m_monitorPicker; }
    QLabel* hintLabel() const { return m_hintLabel; }
    BusyOverlay* overlay() const { return m_overlay; }

    ~CreateMaintenanceView() override;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildComponentChoice();
    void groupChosen(const QString& groupId);
    void componentChosen(const QString& componentId);
    void updateControls();
    void updateSaveButton();
    void setCreating(bool creating);
    void showError(const QString& message);
    QCoro::Task<> send(MaintenanceDraft values, std::optional<QStringList> componentIds,
                       std::optional<QStringList> monitorIds);

    QString m_pageId;
    QPointer<StatusPageAPI> m_api;
    CreatedHandler m_onCreated;
    bool m_isCreating = false;
    std::optional<QString> m_errorMessage;
    QPointer<QMessageBox> m_alert;
    ComponentChoiceLoader* m_loader = nullptr;
    // Built after the loader it drives.
    ComponentSelection m_selection;

    QWidget* m_form = nullptr;
    QLineEdit* m_titleField = nullptr;
    PlainTextEditor* m_messageEditor = nullptr;
    DateTimePicker* m_startPicker = nullptr;
    DateTimePicker* m_endPicker = nullptr;
    OptionPicker* m_groupPicker = nullptr;
    QWidget* m_componentRow = nullptr;
    OptionPicker* m_componentPicker = nullptr;
    QWidget* m_componentsLoadingRow = nullptr;
    QWidget* m_monitorsLoadingRow = nullptr;
    QWidget* m_monitorRow = nullptr;
    OptionPicker* m_monitorPicker = nullptr;
    QLabel* m_hintLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    BusyOverlay* m_overlay = nullptr;
};
