/*
 * Builds and runs the new-incident sheet. The constructor creates a ComponentChoiceLoader and a
 * ComponentSelection that works over it, builds the widgets and connects the loader's signals to
 * updateUi. updateUi rebuilds the three pickers, the loading rows, the hint and the buttons from
 * the loader and the selection. Typing in the title only re-checks Save. Save sets m_isCreating,
 * locks the controls behind the busy overlay and runs a coroutine that sends the request: success
 * emits incidentCreated and accepts, while failure shows an alert and unlocks. While m_isCreating
 * is set, reject, done and closeEvent all refuse to close, and done aborts the loader on each
 * close it allows.
 */
#include "CreateIncidentView.h"

#include "PickerRows.h"
#include "PlainLabel.h"

#include "Alerts.h"
#include "BusyIndicator.h"
#include "BusyOverlay.h"
#include "ComponentChoice.h"
#include "ComponentChoiceLoader.h"
#include "ErrorDescription.h"
#include "OptionPicker.h"
#include "PlainTextEditor.h"
#include "ReadingOrder.h"
#include "StatusPageAPI.h"
#include "TintFollower.h"
#include "TextField.h"
#include "TextFormat.h"
#include "TextStyle.h"
#include "Tint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

// Wrapped, secondary-tinted small text, used for the picker hint and the notification note.
QLabel *captionLabel(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setWordWrap(true);
    applyTextStyle(label, TextStyle::caption);
    TintFollower::setTextTint(label, Tint::secondary);
    return label;
}

QPushButton *toolbarButton(const QString &text, QWidget *parent)
{
    // autoDefault is off so focusing a button does not make it the Enter target; Save is made
    // default separately in buildUi.
    auto *button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// m_selection is initialised from m_loader, so the loader must be built first; the header declares
// it first.
CreateIncidentView::CreateIncidentView(QString pageId, StatusPageAPI *api, QWidget *parent)
    : QDialog(parent)
    , m_pageId(std::move(pageId))
    , m_api(api)
    , m_loader(new ComponentChoiceLoader(api, m_pageId, this))
    , m_selection(m_loader)
{
    setWindowTitle(QStringLiteral("New Incident"));
    buildUi();
    // Any change to the loaded components or monitors redraws all pickers.
    connect(m_loader, &ComponentChoiceLoader::componentsChanged, this, &CreateIncidentView::updateUi);
    connect(m_loader, &ComponentChoiceLoader::monitorsChanged, this, &CreateIncidentView::updateUi);
    // A page whose components cannot be read still takes a page-wide incident: nothing to say.
    connect(m_loader, &ComponentChoiceLoader::monitorsLoadFailed, this,
            [this](const QString &description) {
                // Uses showError, which replaces the text of an alert that is already open instead
                // of stacking a second one.
                showError(monitorLoadFailedPrefix() + description);
            });
    // First paint, before any load has started: the pickers are empty and Save is off.
    updateUi();
}

CreateIncidentView::~CreateIncidentView()
{
    // Before the widgets go: the loader's aborted replies must find nothing to update.
    m_loader->abort();
}

// WA_DeleteOnClose frees the sheet once it closes, so the returned pointer must not be kept past
// that. open() returns at once, with no nested event loop. Modality is window-modal over a parent,
// and application-modal without one.
CreateIncidentView *CreateIncidentView::present(QString pageId, StatusPageAPI *api,
                                                QWidget *parent)
{
    auto *sheet = new CreateIncidentView(std::move(pageId), api, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
    return sheet;
}

void CreateIncidentView::buildUi()
{
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    auto *toolbar = new QHBoxLayout();
    m_cancelButton = toolbarButton(QStringLiteral("Cancel"), this);
    m_saveButton = toolbarButton(QStringLiteral("Save"), this);
    // Enter then triggers Save, and only while Save is enabled.
    m_saveButton->setDefault(true);
    auto *heading = plainLabel(QStringLiteral("New Incident"), this);
    heading->setAlignment(Qt::AlignCenter);
    applyTextStyle(heading, TextStyle::headline, true);
    toolbar->addWidget(m_cancelButton);
    toolbar->addWidget(heading, 1);
    toolbar->addWidget(m_saveButton);
    layout->addLayout(toolbar);
    // Cancel goes through the overridden reject, which does nothing while the incident is being
    // created.
    connect(m_cancelButton, &QPushButton::clicked, this, &CreateIncidentView::reject);
    connect(m_saveButton, &QPushButton::clicked, this, &CreateIncidentView::createIncident);

    auto *titleBox = new QGroupBox(QStringLiteral("Title"), this);
    auto *titleLayout = new QVBoxLayout(titleBox);
    m_titleField = textField(titleBox);
    m_titleField->setPlaceholderText(QStringLiteral("Incident Title"));
    m_titleField->setAccessibleName(QStringLiteral("Incident Title"));
    titleLayout->addWidget(m_titleField);
    layout->addWidget(titleBox);
    // A keystroke in the title decides only whether the sheet can save: rebuilding the pickers
    // for each one would sort the page's components again at every key.
    connect(m_titleField, &QLineEdit::textChanged, this, &CreateIncidentView::updateSaveButton);

    auto *messageBox = new QGroupBox(QStringLiteral("Message (Optional)"), this);
    auto *messageLayout = new QVBoxLayout(messageBox);
    m_messageField = new PlainTextEditor(messageBox);
    m_messageField->setAccessibleName(QStringLiteral("Message"));
    // Tab moves focus out of the editor instead of inserting a tab character.
    m_messageField->setTabChangesFocus(true);
    m_messageField->setMinimumHeight(100);
    m_messageField->setFont(textStyleFont(TextStyle::body));
    messageLayout->addWidget(m_messageField);
    layout->addWidget(messageBox);

    auto *choiceBox = new QGroupBox(QStringLiteral("Affected Components"), this);
    auto *choice = new QVBoxLayout(choiceBox);
    m_groupPicker = new OptionPicker(choiceBox);
    m_groupPicker->setAccessibleName(QStringLiteral("Component Group"));
    choice->addWidget(PickerRows::pickerRow(QStringLiteral("Component Group"), m_groupPicker, choiceBox));
    m_componentPicker = new OptionPicker(choiceBox);
    m_componentPicker->setAccessibleName(QStringLiteral("Component"));
    m_componentRow = PickerRows::pickerRow(QStringLiteral("Component"), m_componentPicker, choiceBox);
    choice->addWidget(m_componentRow);
    m_monitorsLoadingRow = PickerRows::loadingRow(QStringLiteral("Loading monitors\u2026"), choiceBox);
    choice->addWidget(m_monitorsLoadingRow);
    m_monitorPicker = new OptionPicker(choiceBox);
    m_monitorPicker->setAccessibleName(QStringLiteral("Monitor"));
    m_monitorRow = PickerRows::pickerRow(QStringLiteral("Monitor"), m_monitorPicker, choiceBox);
    choice->addWidget(m_monitorRow);
    m_componentsLoadingRow = PickerRows::loadingRow(QStringLiteral("Loading components\u2026"), choiceBox);
    choice->addWidget(m_componentsLoadingRow);
    m_hintLabel = captionLabel(QString(), choiceBox);
    choice->addWidget(m_hintLabel);
    layout->addWidget(choiceBox);
    connect(m_groupPicker, &OptionPicker::tagChosen, this, &CreateIncidentView::groupChosen);
    connect(m_componentPicker, &OptionPicker::tagChosen, this,
            &CreateIncidentView::componentChosen);
    // The monitor id is stored as chosen, then updateUi redraws and re-checks Save, since a chosen
    // monitor can complete the selection.
    connect(m_monitorPicker, &OptionPicker::tagChosen, this, [this](const QString &monitorId) {
        m_selection.chooseMonitor(monitorId);
        updateUi();
    });

    auto *notifyBox = new QGroupBox(QStringLiteral("Notifications"), this);
    auto *notifyLayout = new QVBoxLayout(notifyBox);
    m_notifyBox = new QCheckBox(QStringLiteral("Notify subscribers"), notifyBox);
    m_notifyBox->setChecked(true);
    m_notifyBox->setAccessibleName(QStringLiteral("Notify subscribers"));
    notifyLayout->addWidget(m_notifyBox);
    notifyLayout->addWidget(captionLabel(
        QStringLiteral("Subscribers receive the initial incident update by email and any "
                       "configured channels."),
        notifyBox));
    layout->addWidget(notifyBox);
    layout->addStretch(1);

    // Covers the sheet while a create is in flight; createIncident and runCreate switch it on and
    // off.
    m_overlay = new BusyOverlay(this, BusyOverlay::creatingLook());
    ReadingOrder::apply(this);
    // The sheet opens ready for typing: the title, not "Cancel", which comes first in Tab order.
    m_titleField->setFocus();
}

bool CreateIncidentView::isSelectionComplete() const
{
    // Checks run in order. An invalid selection fails. No group means a page-wide incident, which
    // is complete. Monitors still loading block Save. A component with no monitors is complete.
    // Otherwise a monitor must be chosen. Example: a group and a component are chosen and 2
    // monitors have loaded but none is chosen, so the result is false.
    if (!m_selection.isValid())
        return false;
    if (m_selection.groupId().isEmpty())
        return true;
    if (m_loader->isLoadingMonitors())
        return false;
    if (m_loader->componentMonitors().isEmpty())
        return true;
    return !m_selection.monitorId().isEmpty();
}

bool CreateIncidentView::canSave() const
{
    // The title is judged after trimBlanks, so a title of only spaces keeps Save off.
    return !m_isCreating && !trimBlanks(m_titleField->text()).isEmpty() && isSelectionComplete();
}

CreateIncidentRequest CreateIncidentView::request() const
{
    CreateIncidentRequest body;
    // The title is sent untrimmed. An empty message, component or monitor is left unset rather
    // than sent as an empty string.
    body.title = m_titleField->text();
    const QString message = m_messageField->text();
    if (!message.isEmpty())
        body.message = message;
    body.statusPageId = m_pageId;
    const QString componentId = m_selection.affectedComponentId();
    if (!componentId.isEmpty())
        body.componentId = componentId;
    const QString monitorId = m_selection.affectedMonitorId();
    if (!monitorId.isEmpty())
        body.monitorId = monitorId;
    body.notifySubscribers = m_notifyBox->isChecked();
    return body;
}

// Each call rebuilds every picker's options from the loader's lists and uses the selection's ids
// as the current choice.
void CreateIncidentView::updateUi()
{
    const bool loadingComponents = m_loader->isLoadingComponents();
    const bool groupChosen = !m_selection.groupId().isEmpty();
    const QList<Component> &components = m_loader->components();
    const QList<ComponentGroup> &groups = m_loader->componentGroups();

    m_groupPicker->setOptions(ComponentChoice::groupOptions(components, groups),
                              m_selection.groupId());
    m_groupPicker->setEnabled(!loadingComponents && !m_isCreating);

    const QList<PickerOption> componentOptions =
        ComponentChoice::componentOptions(components, groups, m_selection.groupId());
    m_componentPicker->setOptions(componentOptions, m_selection.componentId());
    // With one option or none, the component picker stays disabled, since there is nothing to
    // choose.
    m_componentPicker->setEnabled(!loadingComponents && componentOptions.size() > 1
                                  && !m_isCreating);
    m_componentRow->setVisible(groupChosen);

    const bool loadingMonitors = m_loader->isLoadingMonitors();
    const QList<ComponentMonitor> &monitors = m_loader->componentMonitors();
    // The monitor row appears only after monitors have loaded and at least one came back; the
    // loading row shows in its place meanwhile.
    const bool showMonitors = !loadingMonitors && !monitors.isEmpty();
    m_monitorsLoadingRow->setVisible(loadingMonitors);
    m_monitorPicker->setOptions(
        ComponentChoice::monitorOptions(monitors, QStringLiteral("Select a monitor")),
        m_selection.monitorId());
    m_monitorPicker->setEnabled(!m_isCreating);
    m_monitorRow->setVisible(showMonitors);

    m_componentsLoadingRow->setVisible(loadingComponents);
    // The hint is hidden while components load, and its text depends on whether a group is chosen.
    m_hintLabel->setVisible(!loadingComponents);
    m_hintLabel->setText(groupChosen
                             ? QStringLiteral("Then choose the affected component within that group.")
                             : QStringLiteral("Choose a group only when the incident is limited to it."));

    m_cancelButton->setEnabled(!m_isCreating);
    // Save is re-checked last, after every state above is applied.
    updateSaveButton();
}

void CreateIncidentView::updateSaveButton()
{
    m_saveButton->setEnabled(canSave());
}

void CreateIncidentView::groupChosen(const QString &groupId)
{
    // Redraws only when chooseGroup returns true.
    if (m_selection.chooseGroup(groupId))
        updateUi();
}

void CreateIncidentView::componentChosen(const QString &componentId)
{
    // Redraws only when chooseComponent returns true.
    if (m_selection.chooseComponent(componentId))
        updateUi();
}

void CreateIncidentView::showError(const QString &message)
{
    // Kept for errorMessage() even after the alert text changes. The finished handler clears it
    // only if the alert that closed is still m_alert, so closing an alert leaves a message held
    // for a different one untouched.
    m_errorMessage = message;
    if (m_alert) {
        Alerts::setMessage(m_alert, message);
        return;
    }
    m_alert = Alerts::showError(this, message);
    if (m_alert) {
        QPointer<QMessageBox> shown = m_alert;
        connect(m_alert, &QMessageBox::finished, this, [this, shown] {
            if (m_alert == shown)
                m_errorMessage.reset();
        });
    }
}

void CreateIncidentView::createIncident()
{
    // Repeats canSave's title check because the slot can be called without the button; a second
    // call while sending is ignored.
    if (trimBlanks(m_titleField->text()).isEmpty() || m_isCreating)
        return;
    m_isCreating = true;
    // A previous error is dropped before the new attempt.
    m_errorMessage.reset();
    m_overlay->setBusy(true, QStringLiteral("Creating..."));
    // Locks the pickers and Cancel; Save turns off because m_isCreating is now set.
    updateUi();
    // The body is captured now, so edits made while sending do not change it; the task is not
    // awaited.
    runCreate(request());
}

QCoro::Task<> CreateIncidentView::runCreate(CreateIncidentRequest body)
{
    QPointer<CreateIncidentView> self(this);
    QPointer<StatusPageAPI> api = m_api;
    std::optional<Incident> created;
    QString failure;
    try {
        // With no api, this throws so the failure is reported through the same alert path as any
        // other error.
        if (!api)
            throw StatusPageAPI::APIError::invalidURL();
        created = co_await api->createIncident(body.title, body.message, body.statusPageId,
                                               body.componentId, body.monitorId,
                                               body.notifySubscribers);
    } catch (...) {
        failure = errorDescription(std::current_exception());
    }
    // The sheet was destroyed while the request was out, so no member may be touched.
    if (!self)
        co_return;
    if (created) {
        // A receiver may close or delete the sheet, so self is checked again before any member is
        // used.
        Q_EMIT incidentCreated(*created);
        if (!self)
            co_return;
        // Cleared before accept, because done refuses to close while m_isCreating is set.
        m_isCreating = false;
        m_overlay->setBusy(false);
        accept();
        co_return;
    }
    // The alert is raised before unlocking, then updateUi re-enables the controls and Save.
    showError(failure);
    m_isCreating = false;
    m_overlay->setBusy(false);
    updateUi();
}

void CreateIncidentView::reject()
{
    // Blocks Cancel and Escape while sending; closing by other means is stopped in done and
    // closeEvent.
    if (m_isCreating)
        return;
    QDialog::reject();
}

void CreateIncidentView::done(int result)
{
    // Cancel and Escape end here; nothing closes the sheet while the incident is being sent.
    if (m_isCreating)
        return;
    // Each close the sheet allows also ends the loader's pending loads, so none outlives the
    // sheet's use.
    m_loader->abort();
    QDialog::done(result);
}

void CreateIncidentView::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open while the incident is being sent.
    if (m_isCreating) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CreateIncidentView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only non-spontaneous shows trigger a load. Those come from code showing the widget, not from
    // the window system re-exposing it, for instance after restoring a minimised window.
    if (!event->spontaneous())
        m_loader->loadComponents();
}
