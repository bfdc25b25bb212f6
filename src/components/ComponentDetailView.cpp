/*
 * Shows one status page component read-only and lets the user edit or delete it. A toolbar sits
 * above a scroll area whose column holds the reading part, rebuilt from m_component and m_groups
 * by rebuildReading, and the edit form below it, and updateMode shows one of them by m_isEditing.
 * Groups are fetched whenever the screen is shown by the program and pass through setGroups to
 * both the reading part and the form's group picker. Save and delete run as coroutines guarded by
 * m_isPerformingAction, which disables the buttons and covers the content with a busy overlay.
 * Their results also reach the caller through the onUpdate and onDelete reports.
 */
#include "ComponentDetailView.h"

#include "Alerts.h"
#include "Badge.h"
#include "BusyOverlay.h"
#include "ComponentStatusLook.h"
#include "ErrorDescription.h"
#include "ExternalLink.h"
#include "LinkLabel.h"
#include "MarqueeText.h"
#include "NavigationStack.h"
#include "PlainLabel.h"
#include "PlainTextEditor.h"
#include "ReadingOrder.h"
#include "ScrollStop.h"
#include "StatusPageAPI.h"
#include "SymbolIcon.h"
#include "SystemColor.h"
#include "TextField.h"
#include "TextStyle.h"
#include "Tint.h"
#include "TintFollower.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Margin on all four sides of the scrolled column.
constexpr int contentInset = 16;
// The widest a value of the "Details" box gets, so a long address never widens the screen.
constexpr int maxValueWidth = 280;

// takeAt(0) is repeated until it returns null. Each widget is deleted, and a nested layout is
// emptied first and then deleted as its own item.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

// One row of the "Details" box: its name at the leading edge, its value at the trailing one.
QHBoxLayout* detailRow(const QString& name, QWidget* value, QWidget* parent)
{
    // The stretch pushes the value to the trailing edge, and the 12-pixel spacing keeps a gap when
    // the value fills the row.
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    QLabel* label = plainLabel(name, parent);
    label->setFont(textStyleFont(TextStyle::subheadline));
    TintFollower::setTextTint(label, Tint::secondary);
    row->addWidget(label, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addStretch(1);
    value->setFont(textStyleFont(TextStyle::subheadline));
    row->addWidget(value, 0, Qt::AlignTop | Qt::AlignRight);
    // A screen reader reads the box's children in the order they were made; the value, made
    // first, moves after its name, the order they show in.
    value->raise();
    return row;
}

} // namespace

// The first group whose id matches gives the name, so an id with no match in `groups` leaves
// groupName empty. For example, groupId "g2" with groups {g1 "API", g2 "Web"} gives "Web".
ComponentDetailView::Details ComponentDetailView::detailsFor(const Component& component,
                                                             const QList<ComponentGroup>& groups)
{
    Details details;
    if (component.groupId) {
        for (const ComponentGroup& group : groups) {
            if (group.id == *component.groupId) {
                details.groupName = group.name;
                break;
            }
        }
    }
    if (component.url) {
        // Strict parsing plus the emptiness test decide whether the address becomes details.url.
        const QUrl url(*component.url, QUrl::StrictMode);
        if (!component.url->isEmpty() && url.isValid())
            details.url = url;
    }
    // shown depends on whether the component carries a url value at all, not on whether it parsed.
    details.shown = details.groupName.has_value() || component.url.has_value();
    return details;
}

// Pairs of shown text and the status value sent. A pair's index is the button id in
// m_statusChoice, mapped back by the idClicked handler and by syncStatusChoice.
QList<std::pair<QString, QString>> ComponentDetailView::statusChoices()
{
    return {{QStringLiteral("Up"), QStringLiteral("up")},
            {QStringLiteral("Degraded"), QStringLiteral("degraded")},
            {QStringLiteral("Down"), QStringLiteral("down")}};
}

// Builds every widget once. Until setGroups supplies groups, the reading part has no group row.
ComponentDetailView::ComponentDetailView(const Component& component, Report onUpdate, Report onDelete,
                                         const QString& pageId, StatusPageAPI* api, QWidget* parent)
    : QWidget(parent)
    , m_component(component)
    , m_onUpdate(std::move(onUpdate))
    , m_onDelete(std::move(onDelete))
    , m_pageId(pageId)
    , m_api(api)
{
    setWindowTitle(QStringLiteral("Component Details"));
    setMinimumSize(400, 350);

    m_leadingButton = new QPushButton(QStringLiteral("Close"), this);
    m_leadingButton->setObjectName(QStringLiteral("leadingButton"));
    // One button serves both modes: it cancels the edit while editing and closes the screen
    // otherwise. updateMode sets its text to match.
    connect(m_leadingButton, &QPushButton::clicked, this, [this] {
        if (m_isEditing)
            cancelEditing();
        else
            dismiss();
    });
    m_editButton = new QPushButton(QStringLiteral("Edit"), this);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    connect(m_editButton, &QPushButton::clicked, this, &ComponentDetailView::startEditing);
    m_deleteButton = new QPushButton(this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setIcon(SymbolIcon::icon(QStringLiteral("trash"), SystemColor::red()));
    m_deleteButton->setAccessibleName(QStringLiteral("Delete"));
    m_deleteButton->setToolTip(QStringLiteral("Delete"));
    connect(m_deleteButton, &QPushButton::clicked, this, &ComponentDetailView::confirmDeletion);
    m_saveButton = new QPushButton(QStringLiteral("Save"), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(m_saveButton, &QPushButton::clicked, this, &ComponentDetailView::save);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 8, 12, 8);
    toolbar->setSpacing(8);
    toolbar->addWidget(m_leadingButton);
    toolbar->addStretch(1);
    toolbar->addWidget(m_editButton);
    toolbar->addWidget(m_deleteButton);
    toolbar->addWidget(m_saveButton);

    // Made without a parent; setWidget hands it to the scroll area, which owns it from then on.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(contentInset, contentInset, contentInset, contentInset);
    column->setSpacing(16);
    m_reading = new QWidget(content);
    m_readingLayout = new QVBoxLayout(m_reading);
    m_readingLayout->setContentsMargins(0, 0, 0, 0);
    m_readingLayout->setSpacing(16);
    column->addWidget(m_reading);
    // The form shares the column with the reading part, and only one of the two is visible at a
    // time.
    m_form = buildForm();
    column->addWidget(m_form);
    column->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("content"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // With horizontal scrolling off, content has to fit the width, so values are capped at
    // maxValueWidth and the group picker may shrink.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(content);
    ScrollStop::install(m_scroll, QStringLiteral("Component Details"));
    // The overlay covers the scrolled content only, so the toolbar stays visible;
    // setPerformingAction switches it.
    m_overlay = new BusyOverlay(m_scroll, BusyOverlay::processingLook());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(toolbar);
    layout->addWidget(m_scroll, 1);

    rebuildReading();
    // updateButtons reads m_nameField, so this call needs buildForm to have run.
    updateMode();
}

// The fields are not filled here; startEditing fills them from m_component each time editing
// begins.
QWidget* ComponentDetailView::buildForm()
{
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("editForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* nameBox = new QGroupBox(QStringLiteral("Name"), form);
    m_nameField = textField(nameBox);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setPlaceholderText(QStringLiteral("Component Name"));
    m_nameField->setAccessibleName(QStringLiteral("Name"));
    // Typing rechecks Save, which stays disabled while the trimmed name is empty.
    connect(m_nameField, &QLineEdit::textChanged, this, &ComponentDetailView::updateButtons);
    (new QVBoxLayout(nameBox))->addWidget(m_nameField);
    column->addWidget(nameBox);

    auto* statusBox = new QGroupBox(QStringLiteral("Status"), form);
    statusBox->setAccessibleName(QStringLiteral("Status"));
    auto* statusRow = new QHBoxLayout(statusBox);
    statusRow->setSpacing(0);
    m_statusChoice = new QButtonGroup(this);
    const auto choices = statusChoices();
    for (int i = 0; i < choices.size(); ++i) {
        auto* segment = new QPushButton(choices.at(i).first, statusBox);
        segment->setObjectName(QStringLiteral("status-") + choices.at(i).second);
        segment->setCheckable(true);
        m_statusChoice->addButton(segment, i);
        statusRow->addWidget(segment);
    }
    statusRow->addStretch(1);
    // A click only records m_editedStatus; nothing is sent before Save.
    connect(m_statusChoice, &QButtonGroup::idClicked, this, [this](int id) {
        const auto choices = statusChoices();
        if (id >= 0 && id < choices.size())
            m_editedStatus = choices.at(id).second;
    });
    column->addWidget(statusBox);

    auto* descriptionBox = new QGroupBox(QStringLiteral("Description"), form);
    m_descriptionField = new PlainTextEditor(descriptionBox);
    m_descriptionField->setObjectName(QStringLiteral("descriptionField"));
    m_descriptionField->setAccessibleName(QStringLiteral("Description"));
    m_descriptionField->setMinimumHeight(80);
    // Tab moves focus out of the editor instead of inserting a tab character.
    m_descriptionField->setTabChangesFocus(true);
    (new QVBoxLayout(descriptionBox))->addWidget(m_descriptionField);
    column->addWidget(descriptionBox);

    m_groupBox = new QGroupBox(QStringLiteral("Group"), form);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    m_groupPicker = new QComboBox(m_groupBox);
    m_groupPicker->setObjectName(QStringLiteral("groupPicker"));
    m_groupPicker->setAccessibleName(QStringLiteral("Group"));
    // A long group name is cut in the closed picker rather than widening the screen past its edge.
    m_groupPicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // At least 16 characters stay visible in the closed picker.
    m_groupPicker->setMinimumContentsLength(16);
    // Written back only when the user picks: rebuilding the entries never changes the choice.
    connect(m_groupPicker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_groupChoiceIds.size())
            m_editedGroupId = m_groupChoiceIds.at(index);
    });
    (new QVBoxLayout(m_groupBox))->addWidget(m_groupPicker);
    column->addWidget(m_groupBox);
    // Fills the picker from m_groups as they stand; setGroups and startEditing fill it again
    // later.
    rebuildGroupChoices();
    return form;
}

QSize ComponentDetailView::sizeHint() const
{
    // Preferred size only; the constructor sets the minimum at 400 by 350.
    return {450, 400};
}

void ComponentDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shows the program makes, such as being pushed again, refetch the groups; a spontaneous show
    // from the window system does not.
    if (!event->spontaneous())
        loadGroups();
}

void ComponentDetailView::rebuildReading()
{
    // Everything in the reading part is deleted and made again, so a pointer to one of its widgets
    // is stale after each call.
    clearLayout(m_readingLayout);

    auto* header = new QHBoxLayout;
    QLabel* name = plainLabel(m_component.name, m_reading);
    name->setObjectName(QStringLiteral("title"));
    name->setWordWrap(true);
    QFont titleFont = textStyleFont(TextStyle::title2);
    titleFont.setWeight(QFont::DemiBold);
    name->setFont(titleFont);
    header->addWidget(name, 1, Qt::AlignTop);
    Badge* badge = ComponentStatusLook::badge(m_component.status, 4, m_reading);
    header->addWidget(badge, 0, Qt::AlignTop);
    m_readingLayout->addLayout(header);

    // Uses the groups fetched so far; before any arrive, the group row is left out.
    const Details details = detailsFor(m_component, m_groups);
    if (details.shown) {
        auto* box = new QGroupBox(QStringLiteral("Details"), m_reading);
        box->setObjectName(QStringLiteral("detailsBox"));
        auto* rows = new QVBoxLayout(box);
        rows->setSpacing(8);
        if (details.groupName) {
            auto* value = new QWidget(box);
            value->setObjectName(QStringLiteral("groupValue"));
            auto* valueRow = new QHBoxLayout(value);
            valueRow->setContentsMargins(0, 0, 0, 0);
            valueRow->setSpacing(4);
            auto* folder = new QLabel(value);
            folder->setObjectName(QStringLiteral("folderSymbol"));
            folder->setAccessibleName(QStringLiteral("Group"));
            // The folder symbol is sized to the subheadline line height so it matches the group
            // name beside it.
            TintFollower::setSymbolTint(folder, {QStringLiteral("folder"), Tint::primary},
                                        QFontMetrics(textStyleFont(TextStyle::subheadline)).height());
            valueRow->addWidget(folder);
            // The shown name is cut to maxValueWidth, while its accessible name keeps it whole.
            QLabel* groupName = plainLabel(MarqueeText::shownText(*details.groupName,
                                                                   QFontMetrics(textStyleFont(TextStyle::subheadline)),
                                                                   maxValueWidth),
                                           value);
            groupName->setAccessibleName(*details.groupName);
            groupName->setObjectName(QStringLiteral("groupName"));
            valueRow->addWidget(groupName);
            rows->addLayout(detailRow(QStringLiteral("Group"), value, box));
        }
        if (details.url) {
            QLabel* value = nullptr;
            // Only web addresses open; anything else (file:, custom schemes) is shown as text.
            if (ExternalLink::isWebAddress(*details.url)) {
                // One line: a long address is shortened in its middle; the tooltip has it whole.
                const QString shown = MarqueeText::shownText(*m_component.url,
                                                             QFontMetrics(textStyleFont(TextStyle::subheadline)),
                                                             maxValueWidth, Qt::ElideMiddle);
                value = new LinkLabel(*details.url, shown, box);
                value->setObjectName(QStringLiteral("urlLink"));
                setPlainToolTip(value, *m_component.url);
            } else {
                value = plainLabel(MarqueeText::shownText(*m_component.url,
                                                          QFontMetrics(textStyleFont(TextStyle::subheadline)),
                                                          maxValueWidth, Qt::ElideMiddle),
                                   box);
                value->setObjectName(QStringLiteral("urlText"));
                setPlainToolTip(value, *m_component.url);
            }
            // In both branches the accessible name is the full stored address, not the cut text.
            value->setAccessibleName(*m_component.url);
            rows->addLayout(detailRow(QStringLiteral("URL"), value, box));
        }
        m_readingLayout->addWidget(box);
    }

    // A missing or empty description leaves out the box.
    if (m_component.description && !m_component.description->isEmpty()) {
        auto* box = new QGroupBox(QStringLiteral("Description"), m_reading);
        box->setObjectName(QStringLiteral("descriptionBox"));
        QLabel* text = plainLabel(*m_component.description, box);
        text->setObjectName(QStringLiteral("descriptionText"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setFont(textStyleFont(TextStyle::body));
        (new QVBoxLayout(box))->addWidget(text);
        m_readingLayout->addWidget(box);
    }
    // The reading sections are made anew after the edit form below them.
    ReadingOrder::apply(this);
}

void ComponentDetailView::rebuildGroupChoices()
{
    // Signals are blocked while the entries are cleared and refilled, so the rebuild is not taken
    // for a choice.
    const QSignalBlocker blocker(m_groupPicker);
    m_groupPicker->clear();
    m_groupChoiceIds.clear();
    m_groupPicker->addItem(QStringLiteral("None"));
    // Entries and m_groupChoiceIds stay index-aligned: entry 0 is "None" with no id, and entry i+1
    // is group i. The activated handler and setCurrentIndex rely on this.
    m_groupChoiceIds << std::nullopt;
    for (const ComponentGroup& group : std::as_const(m_groups)) {
        // Cut like a one-line title (the picker measures and draws its entries whole); read whole.
        m_groupPicker->addItem(MarqueeText::oneLineWhole(group.name));
        m_groupPicker->setItemData(m_groupPicker->count() - 1, group.name, Qt::AccessibleTextRole);
        m_groupChoiceIds << group.id;
    }
    // The edited choice stays as it is; an id no entry stands for selects nothing.
    m_groupPicker->setCurrentIndex(int(m_groupChoiceIds.indexOf(m_editedGroupId)));
    // With no groups, the box and its picker are hidden, since "None" would be the only entry.
    m_groupBox->setVisible(!m_groups.isEmpty());
}

void ComponentDetailView::syncStatusChoice()
{
    // A status other than the three (say "operational") selects no segment and stays as it is.
    const auto choices = statusChoices();
    // An exclusive group keeps one button checked, so exclusivity is lifted while states are set.
    // A status matching no choice can then leave all three unchecked.
    m_statusChoice->setExclusive(false);
    for (int i = 0; i < choices.size(); ++i)
        m_statusChoice->button(i)->setChecked(choices.at(i).second == m_editedStatus);
    m_statusChoice->setExclusive(true);
}

void ComponentDetailView::setGroups(QList<ComponentGroup> groups)
{
    // Both views use the groups: the reading part for its group row, the picker for the form.
    m_groups = std::move(groups);
    rebuildReading();
    rebuildGroupChoices();
}

void ComponentDetailView::startEditing()
{
    // Ignored while a save or delete is running.
    if (m_isPerformingAction)
        return;
    // The form is reloaded from the stored component each time, so a cancelled edit leaves nothing
    // behind.
    m_nameField->setText(m_component.name);
    m_editedStatus = m_component.status;
    m_descriptionField->setText(m_component.description.value_or(QString()));
    m_editedGroupId = m_component.groupId;
    syncStatusChoice();
    // Rebuilt after m_editedGroupId is set, so the picker selects the component's own group.
    rebuildGroupChoices();
    m_isEditing = true;
    updateMode();
    m_nameField->setFocus();
}

void ComponentDetailView::cancelEditing()
{
    if (m_isPerformingAction)
        return;
    // Only hides the form; the edited values are replaced on the next startEditing.
    m_isEditing = false;
    updateMode();
}

void ComponentDetailView::updateMode()
{
    m_reading->setVisible(!m_isEditing);
    m_form->setVisible(m_isEditing);
    m_leadingButton->setText(m_isEditing ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    m_editButton->setVisible(!m_isEditing);
    m_deleteButton->setVisible(!m_isEditing);
    m_saveButton->setVisible(m_isEditing);
    updateButtons();
}

void ComponentDetailView::updateButtons()
{
    // Every button is disabled during an action. Save also needs a name that is not blank after
    // trimming, so "   " keeps it disabled.
    const bool idle = !m_isPerformingAction;
    m_leadingButton->setEnabled(idle);
    m_editButton->setEnabled(idle);
    m_deleteButton->setEnabled(idle);
    m_saveButton->setEnabled(idle && !m_nameField->text().trimmed().isEmpty());
}

void ComponentDetailView::setPerformingAction(bool busy)
{
    m_isPerformingAction = busy;
    m_overlay->setBusy(busy, QStringLiteral("Processing..."));
    updateButtons();
}

void ComponentDetailView::showError(const QString& message)
{
    // An earlier alert from this screen is closed first, so errors do not pile up.
    m_alertMessage = message;
    if (m_alert)
        m_alert->close();
    m_alert = Alerts::showError(this, m_alertMessage.value_or(QStringLiteral("Unknown error.")));
}

void ComponentDetailView::dismiss()
{
    // Pops this screen only; when it has gone already, nothing.
    if (NavigationStack* stack = NavigationStack::of(this))
        stack->pop(this);
}

void ComponentDetailView::save()
{
    // The slot checks again what the button state reflects and adds the API check, because save
    // can run while the button looks enabled.
    if (m_isPerformingAction || !m_isEditing || m_nameField->text().trimmed().isEmpty() || !m_api)
        return;
    runSave();
}

// Every input is copied before the first co_await because the view may be destroyed while the
// request runs; self tells afterwards whether it still exists.
QCoro::Task<> ComponentDetailView::runSave()
{
    setPerformingAction(true);
    const QPointer<ComponentDetailView> self(this);
    const QPointer<StatusPageAPI> api = m_api;
    const Report onUpdate = m_onUpdate;
    const QString id = m_component.id;
    const QString name = m_nameField->text().trimmed();
    const QString descriptionText = m_descriptionField->text();
    const std::optional<QString> description =
        descriptionText.isEmpty() ? std::nullopt : std::optional<QString>(descriptionText);
    const QString status = m_editedStatus;
    const std::optional<QString> groupId = m_editedGroupId;

    std::optional<Component> updated;
    std::exception_ptr failure;
    // Any exception, including the one thrown when the API is gone, is kept in `failure` and
    // handled below.
    try {
        if (!api)
            throw StatusPageAPI::APIError::invalidURL();
        updated = co_await api->updateComponent(id, name, description, status, groupId);
    } catch (...) {
        failure = std::current_exception();
    }

    // m_component changes only while the view exists; onUpdate is a local copy, so the report can
    // run without it.
    if (self && updated)
        m_component = *updated;
    // The tab learns of a saved component also when the user has left this screen meanwhile.
    if (updated && onUpdate)
        onUpdate(*updated);
    // Once the view is gone, nothing below may touch its widgets.
    if (!self)
        co_return;
    // On success the screen returns to reading with the saved data. On failure the form stays open
    // with the user's edits, so Save can be retried.
    if (updated) {
        m_isEditing = false;
        rebuildReading();
        updateMode();
    } else {
        showError(errorDescription(failure));
    }
    // Busy is cleared after either outcome, as long as the view exists.
    setPerformingAction(false);
}

void ComponentDetailView::confirmDeletion()
{
    if (m_isPerformingAction)
        return;
    const QPointer<ComponentDetailView> self(this);
    // The callback holds only a QPointer, so confirming after the view is gone does nothing.
    m_confirmation = Alerts::confirm(this, QStringLiteral("Delete Component"), QString(), QStringLiteral("Delete"),
                                     [self] {
                                         if (self)
                                             self->remove();
                                     });
}

void ComponentDetailView::remove()
{
    // Ignored while an action runs or when there is no API.
    if (m_isPerformingAction || !m_api)
        return;
    runDelete();
}

QCoro::Task<> ComponentDetailView::runDelete()
{
    setPerformingAction(true);
    const QPointer<ComponentDetailView> self(this);
    const QPointer<StatusPageAPI> api = m_api;
    const Report onDelete = m_onDelete;
    // The component is copied so onDelete can receive it even if the view is destroyed during the
    // request.
    const Component component = m_component;

    bool deleted = false;
    std::exception_ptr failure;
    try {
        if (!api)
            throw StatusPageAPI::APIError::invalidURL();
        co_await api->deleteComponent(component.id);
        deleted = true;
    } catch (...) {
        failure = std::current_exception();
    }

    // The report runs before the screen pops, and also after the view is gone.
    if (deleted && onDelete)
        onDelete(component);
    if (!self)
        co_return;
    // A deleted component's screen pops itself; on failure it stays and shows the error.
    if (deleted)
        dismiss();
    else
        showError(errorDescription(failure));
    setPerformingAction(false);
}

QCoro::Task<> ComponentDetailView::loadGroups()
{
    // Without an API, `groups` stays empty and the screen gets an empty list, as after a failed
    // fetch.
    const QPointer<ComponentDetailView> self(this);
    const QPointer<StatusPageAPI> api = m_api;
    std::optional<QList<ComponentGroup>> groups;
    try {
        if (api)
            groups = co_await api->fetchComponentGroups(m_pageId);
    } catch (...) {
        // The screen works without groups: no "Group" row, no group picker.
    }
    if (!self)
        co_return;
    // Replaces the groups shown before, so a failed refetch removes the group row and hides the
    // picker.
    setGroups(groups.value_or(QList<ComponentGroup>{}));
}
