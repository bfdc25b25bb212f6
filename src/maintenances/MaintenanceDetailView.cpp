/*
 * Shows one maintenance window and lets the user act on it: a read-only view with title, status
 * badge, timeline, description and action buttons, and an edit form for title, message, start and
 * end. The two views sit in one scrolled column, and updateControls shows exactly one of them
 * according to m_isEditing. Every change goes to the service through sendPatch or sendDelete,
 * which run as coroutines. While a request is out, m_isPerformingAction blocks every other action.
 * On success the caller's handler hears of the result first, and then the screen rebuilds its
 * read-only view from the returned maintenance or leaves the navigation stack.
 */
#include "MaintenanceDetailView.h"

#include "Alerts.h"
#include "Badge.h"
#include "BusyOverlay.h"
#include "Clock.h"
#include "DateTimePicker.h"
#include "ErrorDescription.h"
#include "MaintenanceStatusStyle.h"
#include "MaintenanceTimeline.h"
#include "MarqueeText.h"
#include "NavigationStack.h"
#include "PlainLabel.h"
#include "PlainTextEditor.h"
#include "ReadingOrder.h"
#include "ScrollStop.h"
#include "StatusMarkdownContent.h"
#include "StatusPageAPI.h"
#include "SymbolButton.h"
#include "SymbolIcon.h"
#include "TextField.h"
#include "TextStyle.h"
#include "Tint.h"
#include "TintFollower.h"
#include "WindowTitle.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A titled box with a symbol before its title; returns the layout its content goes in.
QVBoxLayout* addSection(QVBoxLayout* into, const QString& title, const QString& symbol, QWidget* owner)
{
    // The box is parented to `owner` here and then placed in `into`; the returned layout already
    // holds the header row, so anything added to it lands below the title.
    auto* box = new QFrame(owner);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAccessibleName(title);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(8);

    // The icon gets the section's title as its name so a screen reader does not announce an
    // unnamed image.
    auto* icon = new QLabel(box);
    TintFollower::setSymbolTint(icon, {symbol, Tint::primary}, 16);
    icon->setAccessibleName(title);
    auto* label = new QLabel(title, box);
    label->setTextFormat(Qt::PlainText);
    label->setFont(textStyleFont(TextStyle::headline));
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(icon);
    header->addWidget(label);
    header->addStretch(1);
    layout->addLayout(header);

    into->addWidget(box);
    return layout;
}

QPushButton* actionButton(const QString& text, const QString& symbol, QWidget* parent)
{
    // Not an auto-default button, so it never turns into the button that Return presses; the
    // expanding width makes every action button span the column.
    auto* button = new SymbolButton(symbolIcon(symbol), text, parent);
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// A filled button in the tint, white text; grayed while disabled.
void makeProminent(QPushButton* button, const QColor& tint)
{
    // The disabled fill is the same tint lightened to 150%, so a disabled button keeps its hue but
    // looks faded; both colours go in as colour names.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                         " border-radius: 6px; padding: 6px 12px; }"
                                         "QPushButton:disabled { background-color: %2; }")
                              .arg(tint.name(), tint.lighter(150).name()));
}

} // namespace

MaintenanceDetailView::MaintenanceDetailView(const Maintenance& maintenance, const QString& pageId,
                                             StatusPageAPI* api, MaintenanceHandler onUpdate,
                                             MaintenanceHandler onDelete, QWidget* parent)
    : QWidget(parent)
    , m_current(maintenance)
    , m_pageId(pageId)
    , m_api(api)
    , m_onUpdate(std::move(onUpdate))
    , m_onDelete(std::move(onDelete))
{
    setMinimumSize(480, 440);

    // The toolbar: Close and the actions menu while reading, Cancel and Save while editing.
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setAutoDefault(false);
    connect(m_closeButton, &QPushButton::clicked, this, &MaintenanceDetailView::closeScreen);

    // The menu is owned by this screen; its Delete entry and the red Delete button below both lead
    // to confirmDelete.
    auto* menu = new QMenu(this);
    m_editAction = menu->addAction(SymbolIcon::menuIcon(QStringLiteral("pencil")), QStringLiteral("Edit"));
    menu->addSeparator();
    m_deleteAction = menu->addAction(SymbolIcon::menuIcon(QStringLiteral("trash")), QStringLiteral("Delete"));
    connect(m_editAction, &QAction::triggered, this, &MaintenanceDetailView::startEditing);
    connect(m_deleteAction, &QAction::triggered, this, &MaintenanceDetailView::confirmDelete);
    m_actionsButton = new QToolButton(this);
    m_actionsButton->setIcon(symbolIcon(QStringLiteral("ellipsis.circle")));
    m_actionsButton->setToolTip(QStringLiteral("Actions"));
    m_actionsButton->setAccessibleName(QStringLiteral("Actions"));
    // InstantPopup opens the menu on any click, because the button has no action of its own.
    m_actionsButton->setPopupMode(QToolButton::InstantPopup);
    m_actionsButton->setAutoRaise(true);
    m_actionsButton->setMenu(menu);

    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &MaintenanceDetailView::cancelEditing);
    m_saveButton = new QPushButton(QStringLiteral("Save"), this);
    m_saveButton->setAutoDefault(false);
    connect(m_saveButton, &QPushButton::clicked, this, &MaintenanceDetailView::save);

    // Both button pairs are always in the toolbar; updateControls shows only one pair, so Close
    // and Cancel share the left slot and Actions and Save share the right.
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 8, 12, 8);
    toolbar->addWidget(m_closeButton);
    toolbar->addWidget(m_cancelButton);
    toolbar->addStretch(1);
    toolbar->addWidget(m_actionsButton);
    toolbar->addWidget(m_saveButton);

    // The content scrolls; the overlay covers it, never the toolbar.
    auto* content = new QWidget;
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setSpacing(20);
    m_contentLayout->setContentsMargins(16, 16, 16, 16);
    // The edit form is added first; rebuildReadOnly later inserts the read-only view at index 0,
    // above it, and the stretch keeps both pinned to the top.
    m_editForm = buildEditForm();
    m_contentLayout->addWidget(m_editForm);
    m_contentLayout->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(content);
    ScrollStop::install(m_scroll, QStringLiteral("Maintenance Details"));
    m_overlay = new BusyOverlay(m_scroll);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(toolbar);
    layout->addWidget(m_scroll, 1);

    // This order is required: updateControls dereferences m_readOnly, which only rebuildReadOnly
    // creates.
    rebuildReadOnly();
    updateControls();
}

QSize MaintenanceDetailView::sizeHint() const
{
    // A preferred size somewhat larger than the 480x440 minimum set in the constructor.
    return {560, 540};
}

QWidget* MaintenanceDetailView::buildEditForm()
{
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    m_titleField = textField(form);
    m_titleField->setPlaceholderText(QStringLiteral("Maintenance Title"));
    m_titleField->setAccessibleName(QStringLiteral("Title"));
    addSection(layout, QStringLiteral("Title"), QStringLiteral("pencil"), form)->addWidget(m_titleField);

    m_messageEditor = new PlainTextEditor(form);
    m_messageEditor->setAccessibleName(QStringLiteral("Message"));
    // Tab goes on to the next field, as in every other form: a message needs no tab characters.
    m_messageEditor->setTabChangesFocus(true);
    m_messageEditor->setMinimumHeight(100);
    m_messageEditor->setFont(textStyleFont(TextStyle::body));
    addSection(layout, QStringLiteral("Message"), QStringLiteral("doc.text"), form)->addWidget(m_messageEditor);

    m_startPicker = new DateTimePicker(QStringLiteral("Start"), form);
    addSection(layout, QStringLiteral("Scheduled Start"), QStringLiteral("calendar.badge.clock"), form)
        ->addWidget(m_startPicker);
    m_endPicker = new DateTimePicker(QStringLiteral("End"), form);
    auto* endSection = addSection(layout, QStringLiteral("Scheduled End"), QStringLiteral("calendar.badge.minus"), form);
    endSection->addWidget(m_endPicker);

    // The message editor is not connected, because the message plays no part in whether Save is
    // enabled; only the title and the two pickers recheck the controls.
    connect(m_titleField, &QLineEdit::textChanged, this, &MaintenanceDetailView::updateControls);
    connect(m_startPicker, &DateTimePicker::dateTimeChanged, this, &MaintenanceDetailView::updateControls);
    connect(m_endPicker, &DateTimePicker::dateTimeChanged, this, &MaintenanceDetailView::updateControls);
    return form;
}

void MaintenanceDetailView::rebuildReadOnly()
{
    // The old view leaves the layout and is hidden at once, but deleteLater defers its destruction
    // to the event loop, so a widget whose signal is still being handled is not destroyed under
    // it.
    if (m_readOnly) {
        m_contentLayout->removeWidget(m_readOnly);
        m_readOnly->hide();
        m_readOnly->deleteLater();
    }
    m_readOnly = new QWidget;
    auto* layout = new QVBoxLayout(m_readOnly);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    // Header: the title and, on its own line, the status badge.
    const Tint tint = maintenanceStatusColor(m_current.status);
    auto* title = new MarqueeText(m_current.title, 34, m_readOnly);
    title->setFont(textStyleFont(TextStyle::title2, true));
    auto* badge = new Badge(m_readOnly);
    // The callback captures the tint and the label text by value and resolves the actual colour
    // against the badge each time it runs.
    TintFollower::follow(badge, [badge, tint, text = maintenanceStatusLabel(m_current.status)] {
        badge->setBadge(text, tintColor(tint, badge), 0.15, 10, 5, 12, TextStyle::subheadline, true);
    });
    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(title);
    header->addWidget(badge, 0, Qt::AlignLeft);
    layout->addLayout(header);

    // Timeline: always shown, even without rows.
    QVBoxLayout* timeline = addSection(layout, QStringLiteral("Timeline"), QStringLiteral("clock.arrow.circlepath"), m_readOnly);
    // Each timeline row becomes one widget whose accessible name joins label, date and time, for
    // example "Label: date time", so a screen reader reads the row as a single item.
    for (const MaintenanceTimelineRow& row : maintenanceTimelineRows(m_current)) {
        if (row.dividerBefore) {
            auto* line = new QFrame(m_readOnly);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            timeline->addWidget(line);
        }
        auto* rowWidget = new QWidget(m_readOnly);
        const QString date = maintenanceDateText(row.at);
        const QString time = maintenanceTimeText(row.at);
        rowWidget->setAccessibleName(QStringLiteral("%1: %2 %3").arg(row.label, date, time));
        auto* symbol = new QLabel(rowWidget);
        symbol->setFixedWidth(16);
        TintFollower::setSymbolTint(symbol, {row.symbol, Tint::secondary}, 12);
        symbol->setAccessibleName(row.label);
        auto* label = plainLabel(row.label, rowWidget);
        label->setFont(textStyleFont(TextStyle::subheadline));
        TintFollower::setTextTint(label, Tint::secondary);
        auto* dateLabel = plainLabel(date, rowWidget);
        dateLabel->setFont(textStyleFont(TextStyle::subheadline));
        auto* timeLabel = plainLabel(time, rowWidget);
        timeLabel->setFont(textStyleFont(TextStyle::subheadline));
        TintFollower::setTextTint(timeLabel, Tint::secondary);
        auto* h = new QHBoxLayout(rowWidget);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(symbol);
        h->addWidget(label);
        h->addStretch(1);
        h->addWidget(dateLabel);
        h->addWidget(timeLabel);
        timeline->addWidget(rowWidget);
    }

    // Description: any message of at least one character, spaces included.
    if (m_current.message && !m_current.message->isEmpty()) {
        QVBoxLayout* description = addSection(layout, QStringLiteral("Description"), QStringLiteral("doc.text"), m_readOnly);
        // The font first: the message is built once, in it, not once before and again after.
        auto* message = new StatusMarkdownContent(QString(), m_readOnly);
        message->setObjectName(QStringLiteral("message"));
        message->setFont(textStyleFont(TextStyle::body));
        // Its text views are made as the message builds, after the buttons below it.
        ReadingOrder::follow(this, message);
        message->setSource(*m_current.message);
        description->addWidget(message);
    }

    // The actions the status allows, then deletion.
    auto* actions = new QVBoxLayout;
    actions->setSpacing(12);
    // Both pointers are reset on every rebuild so they never refer to buttons of the old,
    // discarded view; each is recreated only when the current status offers it.
    m_startButton = nullptr;
    m_completeButton = nullptr;
    // Start is offered only while the status equals scheduledStatus, and Complete only while it
    // equals inProgressStatus.
    if (offersStart(m_current.status)) {
        m_startButton = actionButton(QStringLiteral("Start Maintenance"), QStringLiteral("play.fill"), m_readOnly);
        makeProminent(m_startButton, tintFill(Tint::yellow, this));
        connect(m_startButton, &QPushButton::clicked, this, &MaintenanceDetailView::startMaintenance);
        actions->addWidget(m_startButton);
    }
    if (offersComplete(m_current.status)) {
        m_completeButton = actionButton(QStringLiteral("Complete Maintenance"), QStringLiteral("checkmark.seal.fill"), m_readOnly);
        makeProminent(m_completeButton, tintFill(Tint::green, this));
        connect(m_completeButton, &QPushButton::clicked, this, &MaintenanceDetailView::completeMaintenance);
        actions->addWidget(m_completeButton);
    }
    auto* divider = new QFrame(m_readOnly);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    actions->addWidget(divider);
    // The Delete button is built for every status and only its text is tinted red, unlike the
    // filled Start and Complete buttons.
    m_deleteButton = actionButton(QStringLiteral("Delete Maintenance"), QStringLiteral("trash"), m_readOnly);
    TintFollower::setTextTint(m_deleteButton, Tint::red);
    connect(m_deleteButton, &QPushButton::clicked, this, &MaintenanceDetailView::confirmDelete);
    actions->addWidget(m_deleteButton);
    layout->addLayout(actions);

    // Index 0 puts the read-only view above the edit form that the constructor added.
    m_contentLayout->insertWidget(0, m_readOnly);
    // The sections are made after the edit form below them.
    ReadingOrder::apply(this);
}

bool MaintenanceDetailView::offersStart(const QString& status)
{
    return status == Maintenance::scheduledStatus;
}

bool MaintenanceDetailView::offersComplete(const QString& status)
{
    return status == Maintenance::inProgressStatus;
}

MaintenanceDraft MaintenanceDetailView::draft() const
{
    // Unlike the check in updateControls, this reads the full message, because save needs the text
    // it will send.
    return {m_titleField->text(), m_messageEditor->text(), m_startPicker->dateTime(), m_endPicker->dateTime()};
}

void MaintenanceDetailView::updateControls()
{
    // The window title tracks the mode: a fixed caption while editing, the maintenance's own title
    // while reading.
    WindowTitle::set(this, m_isEditing ? QStringLiteral("Edit Maintenance") : m_current.title);

    m_closeButton->setVisible(!m_isEditing);
    m_actionsButton->setVisible(!m_isEditing);
    m_cancelButton->setVisible(m_isEditing);
    m_saveButton->setVisible(m_isEditing);
    // Only one of the two content views is visible at a time.
    m_readOnly->setVisible(!m_isEditing);
    m_editForm->setVisible(m_isEditing);

    // Asked at every keystroke in the title: the message has no say, and reading it whole each
    // time would cost its length per key.
    const MaintenanceDraft values{m_titleField->text(), QString(), m_startPicker->dateTime(), m_endPicker->dateTime()};
    // Save needs an idle screen and a draft that passes isSaveableEdit; the empty message above
    // cannot change the outcome, as the comment before it notes.
    m_saveButton->setEnabled(!m_isPerformingAction && values.isSaveableEdit());
    // The menu entries are disabled while busy; each handler also returns early when busy, so a
    // trigger that slips through does nothing.
    m_editAction->setEnabled(!m_isPerformingAction);
    m_deleteAction->setEnabled(!m_isPerformingAction);
    // The overlay disables the content's own buttons while busy and restores them after.
    m_overlay->setBusy(m_isPerformingAction);
}

void MaintenanceDetailView::setPerformingAction(bool busy)
{
    m_isPerformingAction = busy;
    updateControls();
}

void MaintenanceDetailView::showAlert(const QString& message)
{
    // m_alertMessage holds the text only while the alert is open; it is cleared when the box
    // finishes, and the guarded pointer skips the reset if the screen is already gone.
    m_alertMessage = message;
    QMessageBox* box = Alerts::showError(this, message);
    QPointer<MaintenanceDetailView> self(this);
    connect(box, &QMessageBox::finished, this, [self] {
        if (self)
            self->m_alertMessage.reset();
    });
}

void MaintenanceDetailView::startEditing()
{
    if (m_isPerformingAction)
        return;
    // The form is refilled from m_current each time editing starts, so anything left in the fields
    // by a cancelled edit is overwritten.
    const MaintenanceDraft values = MaintenanceDraft::editing(m_current, Clock::now());
    m_titleField->setText(values.title);
    m_messageEditor->setText(values.message);
    m_startPicker->setDateTime(values.start);
    m_endPicker->setDateTime(values.end);
    m_isEditing = true;
    updateControls();
    m_titleField->setFocus();
}

void MaintenanceDetailView::cancelEditing()
{
    // Cancel sends nothing and leaves the fields as they are; the next startEditing replaces them.
    m_isEditing = false;
    updateControls();
}

void MaintenanceDetailView::save()
{
    // Repeats the busy and saveable checks even though the button is disabled, because save must
    // not send a draft that fails them.
    const MaintenanceDraft values = draft();
    if (m_isPerformingAction || !values.isSaveableEdit())
        return;
    setPerformingAction(true);
    m_alertMessage.reset();
    // The patch carries all four fields, and `true` tells sendPatch to leave the edit form once
    // the update succeeds.
    sendPatch({values.title, values.sentMessage(), values.start, values.end}, true);
}

void MaintenanceDetailView::startMaintenance()
{
    if (m_isPerformingAction)
        return;
    setPerformingAction(true);
    m_alertMessage.reset();
    // Only the start is given, set to now; title, message and end are passed as absent, and the
    // screen stays in reading mode.
    sendPatch({std::nullopt, std::nullopt, Clock::now(), std::nullopt}, false);
}

void MaintenanceDetailView::completeMaintenance()
{
    if (m_isPerformingAction)
        return;
    setPerformingAction(true);
    m_alertMessage.reset();
    // Completing mirrors starting but sets only the end, to now.
    sendPatch({std::nullopt, std::nullopt, std::nullopt, Clock::now()}, false);
}

void MaintenanceDetailView::confirmDelete()
{
    if (m_isPerformingAction)
        return;
    QPointer<MaintenanceDetailView> self(this);
    // The confirmation's callback runs after the dialog closes; the guarded pointer drops it if
    // the screen has been destroyed meanwhile.
    Alerts::confirm(this, QStringLiteral("Delete Maintenance"),
                    QStringLiteral("Are you sure you want to delete this maintenance? This action cannot be undone."),
                    QStringLiteral("Delete"), [self] {
                        if (self)
                            self->performDelete();
                    });
}

void MaintenanceDetailView::performDelete()
{
    // Checked again because another action may have started while the confirmation was open.
    if (m_isPerformingAction)
        return;
    setPerformingAction(true);
    m_alertMessage.reset();
    sendDelete();
}

void MaintenanceDetailView::closeScreen()
{
    // Outside a navigation stack, closing does nothing.
    if (NavigationStack* stack = NavigationStack::of(this))
        stack->pop(this);
}

QCoro::Task<> MaintenanceDetailView::sendPatch(Patch patch, bool leavesEditing)
{
    // Everything the answer needs is copied first: the screen may be gone when it arrives.
    const QPointer<MaintenanceDetailView> self(this);
    const QPointer<StatusPageAPI> api = m_api;
    const QString id = m_current.id;
    const MaintenanceHandler onUpdate = m_onUpdate;

    std::optional<Maintenance> updated;
    QString failure;
    try {
        // A vanished client is turned into an exception so it takes the same path as a service
        // error and ends as an alert.
        if (!api)
            throw std::runtime_error("The service client is gone.");
        updated = co_await api->updateMaintenance(id, patch.title, patch.message, patch.startAt, patch.endAt,
                                                  std::nullopt, std::nullopt);
    } catch (...) {
        // Any exception type is caught and turned into text for the alert.
        failure = errorDescription(std::current_exception());
    }

    // The caller hears of the update even when this screen is already gone, because the handler
    // and the result were copied before the await.
    if (updated && onUpdate)
        onUpdate(*updated);
    if (!self)
        co_return;
    // On success the returned maintenance replaces m_current and the read-only view is rebuilt
    // from it; on failure the alert shows and the edit form keeps the user's values.
    if (updated) {
        m_current = *updated;
        if (leavesEditing)
            m_isEditing = false;
        rebuildReadOnly();
    } else {
        showAlert(failure);
    }
    // Busy ends on both paths, but only while the screen still exists; otherwise the early return
    // above skips it.
    setPerformingAction(false);
}

QCoro::Task<> MaintenanceDetailView::sendDelete()
{
    const QPointer<MaintenanceDetailView> self(this);
    const QPointer<StatusPageAPI> api = m_api;
    // Copied so that onDelete still receives the deleted maintenance if the screen is destroyed
    // during the request.
    const Maintenance deleted = m_current;
    const MaintenanceHandler onDelete = m_onDelete;

    bool done = false;
    QString failure;
    try {
        if (!api)
            throw std::runtime_error("The service client is gone.");
        co_await api->deleteMaintenance(deleted.id);
        done = true;
    } catch (...) {
        failure = errorDescription(std::current_exception());
    }

    // As with updates, the handler runs before the check on `self`, so the deletion is reported
    // even after the screen is gone.
    if (done && onDelete)
        onDelete(deleted);
    if (!self)
        co_return;
    if (done) {
        // Only this screen leaves; a screen the user opened since stays.
        closeScreen();
    } else {
        showAlert(failure);
    }
    setPerformingAction(false);
}
