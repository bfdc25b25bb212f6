/*
 * A dialog that schedules a new maintenance: title, optional message, affected component and
 * monitor, and start and end times, all in a scrolling form. ComponentChoiceLoader fetches the
 * page's components and a component's monitors, and m_selection holds what was chosen.
 * updateControls rebuilds the pickers from both, while updateSaveButton only decides whether Save
 * is enabled. Save runs create and then the send coroutine. While that runs, m_isCreating blocks
 * saving, Cancel, Escape and closing. On success the handler gets the new maintenance and the
 * sheet is accepted; on failure an alert shows the error text.
 */
#include "CreateMaintenanceView.h"

#include "PickerRows.h"
#include "PlainLabel.h"

#include "Alerts.h"
#include "BusyIndicator.h"
#include "BusyOverlay.h"
#include "Clock.h"
#include "ComponentChoice.h"
#include "ComponentChoiceLoader.h"
#include "DateTimePicker.h"
#include "ErrorDescription.h"
#include "OptionPicker.h"
#include "PlainTextEditor.h"
#include "ReadingOrder.h"
#include "ScrollStop.h"
#include "StatusPageAPI.h"
#include "TextField.h"
#include "TextStyle.h"
#include "Tint.h"
#include "TintFollower.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Puts a titled group box into `into` and returns the box's own layout for the section's widgets.
QVBoxLayout* addSection(QVBoxLayout* into, const QString& title, QWidget* owner)
{
    auto* box = new QGroupBox(title, owner);
    auto* layout = new QVBoxLayout(box);
    into->addWidget(box);
    return layout;
}

} // namespace

// m_selection is built from m_loader, so it relies on m_loader being declared, and therefore
// initialised, before it.
CreateMaintenanceView::CreateMaintenanceView(const QString& pageId, StatusPageAPI* api, CreatedHandler onCreated,
                                             QWidget* parent)
    : QDialog(parent)
    , m_pageId(pageId)
    , m_api(api)
    , m_onCreated(std::move(onCreated))
    , m_loader(new ComponentChoiceLoader(api, pageId, this))
    , m_selection(m_loader)
{
    setWindowTitle(QStringLiteral("New Maintenance"));
    setMinimumSize(480, 560);
    resize(560, 760);

    // The form has no parent yet; setWidget on the scroll area below takes it.
    m_form = new QWidget;
    auto* form = new QVBoxLayout(m_form);
    form->setSpacing(12);

    m_titleField = textField(m_form);
    m_titleField->setPlaceholderText(QStringLiteral("Maintenance Title"));
    m_titleField->setAccessibleName(QStringLiteral("Maintenance Title"));
    addSection(form, QStringLiteral("Title"), m_form)->addWidget(m_titleField);

    m_messageEditor = new PlainTextEditor(m_form);
    m_messageEditor->setAccessibleName(QStringLiteral("Message"));
    // Tab goes on to the next field, as in every other form: a message needs no tab characters.
    m_messageEditor->setTabChangesFocus(true);
    m_messageEditor->setMinimumHeight(100);
    m_messageEditor->setFont(textStyleFont(TextStyle::body));
    addSection(form, QStringLiteral("Message (Optional)"), m_form)->addWidget(m_messageEditor);
    addSection(form, QStringLiteral("Affected Components"), m_form)->addWidget(buildComponentChoice());

    // The start and end pickers begin at the default times a fresh draft derives from the clock's
    // current time.
    const MaintenanceDraft fresh = MaintenanceDraft::fresh(Clock::now());
    m_startPicker = new DateTimePicker(QStringLiteral("Start"), m_form);
    m_startPicker->setDateTime(fresh.start);
    addSection(form, QStringLiteral("Scheduled Start"), m_form)->addWidget(m_startPicker);
    m_endPicker = new DateTimePicker(QStringLiteral("End"), m_form);
    m_endPicker->setDateTime(fresh.end);
    addSection(form, QStringLiteral("Scheduled End"), m_form)->addWidget(m_endPicker);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_form);
    ScrollStop::install(scroll, QStringLiteral("New Maintenance"));
    // The overlay covers only the scroll area, so the buttons below it stay visible while a
    // creation runs.
    m_overlay = new BusyOverlay(scroll, BusyOverlay::creatingLook());

    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Neither button takes Return by focus; only Save is the default, so Return runs create, which
    // does nothing while canSave is false.
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &CreateMaintenanceView::reject);
    m_saveButton = new QPushButton(QStringLiteral("Save"), this);
    m_saveButton->setAutoDefault(false);
    m_saveButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, &CreateMaintenanceView::create);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(m_saveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    // Any change in loaded components or monitors rebuilds every picker and the hint.
    connect(m_loader, &ComponentChoiceLoader::componentsChanged, this, &CreateMaintenanceView::updateControls);
    connect(m_loader, &ComponentChoiceLoader::monitorsChanged, this, &CreateMaintenanceView::updateControls);
    // A failed load is shown in the sheet's single alert.
    connect(m_loader, &ComponentChoiceLoader::componentsLoadFailed, this, [this](const QString& description) {
        showError(QStringLiteral("Could not load components: ") + description);
    });
    connect(m_loader, &ComponentChoiceLoader::monitorsLoadFailed, this, [this](const QString& description) {
        showError(QStringLiteral("Could not load monitors for this component: ") + description);
    });
    // The title and the dates decide only whether the sheet can save: rebuilding the pickers for
    // each keystroke would sort the page's components again at every key.
    connect(m_titleField, &QLineEdit::textChanged, this, &CreateMaintenanceView::updateSaveButton);
    connect(m_startPicker, &DateTimePicker::dateTimeChanged, this, &CreateMaintenanceView::updateSaveButton);
    connect(m_endPicker, &DateTimePicker::dateTimeChanged, this, &CreateMaintenanceView::updateSaveButton);
    updateControls();
    ReadingOrder::apply(this);
    // The sheet opens ready for typing: the title, not the scrolling area that holds it.
    m_titleField->setFocus();
}

// Aborting first keeps a request that ends during destruction from reaching widgets that are
// already gone.
CreateMaintenanceView::~CreateMaintenanceView()
{
    // Before the widgets go: the loader's ended requests must find nothing to update.
    m_loader->abort();
}

QWidget* CreateMaintenanceView::buildComponentChoice()
{
    auto* choice = new QWidget(m_form);
    auto* layout = new QVBoxLayout(choice);
    layout->setContentsMargins(0, 0, 0, 0);

    m_groupPicker = new OptionPicker(choice);
    layout->addWidget(PickerRows::pickerRow(QStringLiteral("Component Group"), m_groupPicker, choice));
    m_componentPicker = new OptionPicker(choice);
    m_componentRow = PickerRows::pickerRow(QStringLiteral("Component"), m_componentPicker, choice);
    layout->addWidget(m_componentRow);
    m_componentsLoadingRow = PickerRows::loadingRow(QStringLiteral("Loading components\u2026"), choice);
    layout->addWidget(m_componentsLoadingRow);
    m_monitorsLoadingRow = PickerRows::loadingRow(QStringLiteral("Loading monitors\u2026"), choice);
    layout->addWidget(m_monitorsLoadingRow);
    m_monitorPicker = new OptionPicker(choice);
    m_monitorRow = PickerRows::pickerRow(QStringLiteral("Monitor"), m_monitorPicker, choice);
    layout->addWidget(m_monitorRow);
    m_hintLabel = plainLabel(QString(), choice);
    m_hintLabel->setWordWrap(true);
    m_hintLabel->setFont(textStyleFont(TextStyle::caption));
    TintFollower::setTextTint(m_hintLabel, Tint::secondary);
    layout->addWidget(m_hintLabel);

    connect(m_groupPicker, &OptionPicker::tagChosen, this, &CreateMaintenanceView::groupChosen);
    connect(m_componentPicker, &OptionPicker::tagChosen, this, &CreateMaintenanceView::componentChosen);
    // A monitor choice always refreshes the controls; a group or component choice does so only
    // when the selection reports a change.
    connect(m_monitorPicker, &OptionPicker::tagChosen, this, [this](const QString& monitorId) {
        m_selection.chooseMonitor(monitorId);
        updateControls();
    });
    return choice;
}

void CreateMaintenanceView::groupChosen(const QString& groupId)
{
    if (m_selection.chooseGroup(groupId))
        updateControls();
}

void CreateMaintenanceView::componentChosen(const QString& componentId)
{
    if (m_selection.chooseComponent(componentId))
        updateControls();
}

bool CreateMaintenanceView::isComponentSelectionValid() const
{
    return m_selection.isValid();
}

std::optional<QStringList> CreateMaintenanceView::affectedComponents() const
{
    const QString componentId = m_selection.affectedComponentId();
    // No component chosen gives no list at all, not a list holding one empty id;
    // affectedMonitorIds works the same way.
    if (componentId.isEmpty())
        return std::nullopt;
    return QStringList{componentId};
}

std::optional<QStringList> CreateMaintenanceView::affectedMonitorIds() const
{
    const QString monitorId = m_selection.affectedMonitorId();
    if (monitorId.isEmpty())
        return std::nullopt;
    return QStringList{monitorId};
}

CreateMaintenanceView* CreateMaintenanceView::present(const QString& pageId, StatusPageAPI* api,
                                                      CreatedHandler onCreated, QWidget* parent)
{
    auto* sheet = new CreateMaintenanceView(pageId, api, std::move(onCreated), parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal over a parent, application-modal without one. open() returns at once, and the
    // sheet deletes itself when it closes.
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
    return sheet;
}

MaintenanceDraft CreateMaintenanceView::draft() const
{
    // Unlike canSave, the full draft includes the message, because it is what gets sent.
    return {m_titleField->text(), m_messageEditor->text(), m_startPicker->dateTime(), m_endPicker->dateTime()};
}

bool CreateMaintenanceView::canSave() const
{
    // Asked at every keystroke in the title: the message has no say, and reading it whole each
    // time would cost its length per key.
    const MaintenanceDraft values{m_titleField->text(), QString(), m_startPicker->dateTime(), m_endPicker->dateTime()};
    // False while a creation runs, so a second Save cannot start a second request.
    return !m_isCreating && values.isSaveableNew() && isComponentSelectionValid();
}

void CreateMaintenanceView::updateControls()
{
    const bool loadingComponents = m_loader->isLoadingComponents();
    const QList<Component>& components = m_loader->components();
    const QList<ComponentGroup>& groups = m_loader->componentGroups();
    const bool groupChosen = !m_selection.groupId().isEmpty();

    // Each picker is rebuilt with the current selection passed in, so a rebuild keeps what the
    // user chose.
    m_groupPicker->setOptions(ComponentChoice::groupOptions(components, groups), m_selection.groupId());
    m_groupPicker->setEnabled(!loadingComponents);
    const QList<PickerOption> componentOptions =
        ComponentChoice::componentOptions(components, groups, m_selection.groupId());
    m_componentPicker->setOptions(componentOptions, m_selection.componentId());
    // The component picker stays disabled while components load, and also when it has one option
    // or none, since then there is nothing to choose.
    m_componentPicker->setEnabled(!loadingComponents && componentOptions.size() > 1);
    m_componentRow->setVisible(groupChosen);

    const bool loadingMonitors = m_loader->isLoadingMonitors();
    const QList<ComponentMonitor>& monitors = m_loader->componentMonitors();
    m_componentsLoadingRow->setVisible(loadingComponents);
    // The monitors' loading row is hidden while components load, so at most one loading row shows.
    m_monitorsLoadingRow->setVisible(!loadingComponents && loadingMonitors);
    m_monitorPicker->setOptions(
        ComponentChoice::monitorOptions(monitors, QStringLiteral("All monitors on this component")),
        m_selection.monitorId());
    // The monitor row appears only once both loads are done and the component has at least one
    // monitor.
    m_monitorRow->setVisible(!loadingComponents && !loadingMonitors && !monitors.isEmpty());
    m_hintLabel->setText(groupChosen
                             ? QStringLiteral("Choose the affected component and, optionally, one monitor.")
                             : QStringLiteral("Leave this as Entire status page for page-wide maintenance."));

    updateSaveButton();
    // Cancel stays disabled for as long as a creation runs.
    m_cancelButton->setEnabled(!m_isCreating);
}

void CreateMaintenanceView::updateSaveButton()
{
    m_saveButton->setEnabled(canSave());
}

void CreateMaintenanceView::setCreating(bool creating)
{
    m_isCreating = creating;
    m_overlay->setBusy(creating, QStringLiteral("Creating..."));
    // updateControls refreshes Save and Cancel from the new flag.
    updateControls();
}

void CreateMaintenanceView::showError(const QString& message)
{
    // The message is kept while its alert is up, and cleared when that alert finishes.
    m_errorMessage = message;
    // One alert at a time: a second failure while it is up replaces its text.
    if (m_alert) {
        Alerts::setMessage(m_alert, message);
        return;
    }
    m_alert = Alerts::showError(this, message);
    // The lambda captures this alert, so it clears the message only if this alert is still the
    // current one when it finishes.
    const QPointer<QMessageBox> shown = m_alert;
    connect(m_alert, &QMessageBox::finished, this, [this, shown] {
        if (m_alert == shown)
            m_errorMessage.reset();
    });
}

void CreateMaintenanceView::create()
{
    if (!canSave())
        return;
    // The flag is raised before the request starts, so the buttons are already disabled and
    // closing is already blocked when send begins.
    setCreating(true);
    m_errorMessage.reset();
    send(draft(), affectedComponents(), affectedMonitorIds());
}

QCoro::Task<> CreateMaintenanceView::send(MaintenanceDraft values, std::optional<QStringList> componentIds,
                                          std::optional<QStringList> monitorIds)
{
    // Everything the coroutine needs after the await is copied first, so the rest of send can run
    // without touching members of a sheet that may have been destroyed.
    const QPointer<CreateMaintenanceView> self(this);
    const QPointer<StatusPageAPI> api = m_api;
    const QString pageId = m_pageId;
    const CreatedHandler onCreated = m_onCreated;

    std::optional<Maintenance> created;
    QString failure;
    try {
        if (!api)
            throw std::runtime_error("The service client is gone.");
        created = co_await api->createMaintenance(values.title, values.sentMessage(), values.start, values.end,
                                                  pageId, componentIds, monitorIds);
    } catch (...) {
        failure = errorDescription(std::current_exception());
    }

    // The handler runs before the sheet's own guard is checked, so the caller still gets the
    // created maintenance if the sheet was destroyed during the request.
    if (created && onCreated)
        onCreated(*created);
    if (!self)
        co_return;
    if (created) {
        // The flag is lowered before accept, because done refuses to close while a creation runs.
        setCreating(false);
        accept();
        co_return;
    }
    // On failure the sheet stays open with its fields as they were, and the error goes to the
    // alert.
    setCreating(false);
    showError(failure);
}

void CreateMaintenanceView::reject()
{
    // Escape and the window's close button end here too: no closing while a creation runs.
    if (m_isCreating)
        return;
    // Outside a creation this is the ordinary reject, which ends in done below.
    QDialog::reject();
}

void CreateMaintenanceView::done(int result)
{
    // Cancel, Escape and a successful creation end here; the component loads end with the sheet.
    if (m_isCreating)
        return;
    // The loader is aborted before the dialog ends, so no component or monitor answer updates a
    // closing sheet.
    m_loader->abort();
    QDialog::done(result);
}

void CreateMaintenanceView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // As in the Incidents tab, only a show that the program makes starts the component load; a
    // spontaneous one does not.
    if (!event->spontaneous())
        m_loader->loadComponents();
}

void CreateMaintenanceView::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open while a creation runs.
    if (m_isCreating) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
