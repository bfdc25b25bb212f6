#pragma once

#include "ComponentSelection.h"
#include "CreateIncidentRequest.h"
#include "Incident.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

class BusyIndicator;
class BusyOverlay;
class ComponentChoiceLoader;
class OptionPicker;
class PlainTextEditor;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class StatusPageAPI;

// The sheet in which the user opens a new incident on one page: a title, an optional message,
// the affected part (the whole page, a component of a group, or one monitor of that component)
// and whether subscribers hear of it. Shown window-modal; it loads the page's components when
// first shown and ends those loads when it closes. A created incident is handed out through
// incidentCreated() before the sheet closes.
class CreateIncidentView : public QDialog
{
    Q_OBJECT

public:
    static QString monitorLoadFailedPrefix()
    {
        return QStringLiteral("Could not load monitors for this component: ");
    }

    // `api` is not owned.
    CreateIncidentView(QString pageId, StatusPageAPI *api, QWidget *parent = nullptr);
    ~CreateIncidentView() override;

    // Opens the sheet window-modal over `parent`; it deletes itself once closed. Connect to
    // incidentCreated() right after this returns.
    static CreateIncidentView *present(QString pageId, StatusPageAPI *api, QWidget *parent);

    QString pageId() const { return m_pageId; }
    QString selectedComponentGroupID() const { return m_selection.groupId(); }
    QString selectedComponentID() const { return m_selection.componentId(); }
    QString selectedMonitorID() const { return m_selection.monitorId(); }
    bool isCreating() const { return m_isCreating; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    ComponentChoiceLoader *loader() const { return m_loader; }

    // Whether the affected part is fully chosen: the whole page; or a component whose monitors
    // have loaded and which has none, or of which one is chosen.
    bool isSelectionComplete() const;
    bool canSave() const;
    // The body Save would send now.
    CreateIncidentRequest request() const;

Q_SIGNALS:
    // The service created `incident`; the sheet closes right after.
    void incidentCreated(const Incident &incident);

public Q_SLOTS:
    // Save: sends the incident unless the title is blank.
    void createIncident();
    // Cancel, Escape: close the sheet, except while the incident is being created.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void buildUi();
    void updateUi();
    void updateSaveButton();
    void groupChosen(const QString &groupId);
    void componentChosen(const QString &componentId);
    void showError(const QString &message);
    QCoro::Task<> runCreate(CreateIncidentRequest body);

    QString m_pageId;
    QPointer<StatusPageAPI> m_api;
    ComponentChoiceLoader *m_loader = nullptr;
    // Built after the loader it drives.
    ComponentSelection m_selection;
    bool m_isCreating = false;
    std::optional<QString> m_errorMessage;
    QPointer<QMessageBox> m_alert;

    QLineEdit *m_titleField = nullptr;
    PlainTextEditor *m_messageField = nullptr;
    OptionPicker *m_groupPicker = nullptr;
    QWidget *m_componentRow = nullptr;
    OptionPicker *m_componentPicker = nullptr;
    QWidget *m_monitorsLoadingRow = nullptr;
    QWidget *m_monitorRow = nullptr;
    OptionPicker *m_monitorPicker = nullptr;
    QWidget *m_componentsLoadingRow = nullptr;
    QLabel *m_hintLabel = nullptr;
    QCheckBox *m_notifyBox = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    BusyOverlay *m_overlay = nullptr;
};
