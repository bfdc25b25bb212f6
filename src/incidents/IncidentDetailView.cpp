/*
 * Builds and runs the screen for one incident: a toolbar, a scrolling column with header,
 * timeline, assignee, description or update editor and action buttons, and a busy overlay placed
 * on the scroll area. The constructor creates every widget once. Then refresh rebuilds the header
 * and timeline from m_incident, and updateEditing and updateEnabled choose which widgets show and
 * which buttons work, going by m_isEditing, m_actionInProgress and the incident's status. Each
 * action goes through startBusy and then the coroutine runRequest, which talks to the service,
 * hands the new incident or the deleted id to the callbacks, and finishes with endBusy. Every
 * change to the busy, editing, error or confirmation state emits stateChanged.
 */
#include "IncidentDetailView.h"

#include "Alerts.h"
#include "Badge.h"
#include "BusyOverlay.h"
#include "Clock.h"
#include "ErrorDescription.h"
#include "IncidentLook.h"
#include "MarqueeText.h"
#include "NavigationStack.h"
#include "PlainLabel.h"
#include "PlainTextEditor.h"
#include "ReadingOrder.h"
#include "ScrollStop.h"
#include "StatusMarkdownContent.h"
#include "StatusPageAPI.h"
#include "SymbolBadge.h"
#include "SymbolButton.h"
#include "SymbolIcon.h"
#include "SystemColor.h"
#include "TextStyle.h"
#include "Tint.h"
#include "TintFollower.h"
#include "ToolBarTabStops.h"
#include "WindowTitle.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

using Status = Incident::IncidentStatus;

QLabel* styledLabel(const QString& text, QWidget* parent, TextStyle style = TextStyle::body, bool bold = false)
{
    auto* label = new QLabel(parent);
    setPlainText(label, text);
    label->setFont(textStyleFont(style, bold));
    return label;
}

// Tagged with the object name "symbol" and with the symbol in a property, so it can be found by
// either; the symbol's tint and pixel size are handed to TintFollower.
QLabel* symbolLabel(const QString& symbol, Tint tint, int size, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("symbol"));
    label->setProperty("symbolName", symbol);
    TintFollower::setSymbolTint(label, {symbol, tint}, size);
    label->setAccessibleName(name);
    return label;
}

// Empties a layout from the front until takeAt returns null. Each widget is deleted, each nested
// layout is emptied the same way, and then the item itself is deleted, which for a nested layout
// is the layout. rebuildHeader and rebuildTimeline call it first so that old rows do not pile up
// under new ones.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* child = item->layout())
            clearLayout(child);
        delete item;
    }
}

// A group box whose title is a symbol (if any) and a bold text; its content goes below the title
// row.
QGroupBox* titledBox(const QString& symbol, const QString& title, const QString& objectName, QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(title);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    // A box without a symbol, such as Actions, shows only its text in the title row.
    if (!symbol.isEmpty())
        titleRow->addWidget(symbolLabel(symbol, Tint::primary, 16, title, box));
    QLabel* titleLabel = styledLabel(title, box, TextStyle::headline, true);
    titleLabel->setObjectName(QStringLiteral("boxTitle"));
    titleRow->addWidget(titleLabel);
    // The stretch keeps the symbol and title together at the leading edge of the row.
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    return box;
}

// A button's symbol: in the text colour, or in `tint` as it reads on `widget`'s theme.
QIcon buttonIcon(const QString& symbol, std::optional<Tint> tint, const QWidget* widget)
{
    return SymbolIcon::icon(symbol, tint ? tintColor(*tint, widget) : QColor());
}

// A button with a symbol that calls `onClick`; `prominent` draws it as the default button.
QPushButton* actionButton(const QString& symbol, const QString& text, const QString& objectName, QWidget* parent,
                          std::function<void()> onClick, bool prominent = false, std::optional<Tint> tint = {})
{
    auto* button = new SymbolButton(buttonIcon(symbol, tint, parent), text, parent);
    button->setObjectName(objectName);
    // Not auto-default, so a button does not become the default just by taking the focus; only a
    // prominent one is drawn as the default.
    button->setAutoDefault(false);
    button->setDefault(prominent);
    if (tint)
        TintFollower::setTextTint(button, *tint);
    // The button is the context object, so the callback is dropped together with the button.
    QObject::connect(button, &QPushButton::clicked, button, std::move(onClick));
    return button;
}

// Shared by the constructor and changeEvent, so the Resolve icon redrawn for a new theme keeps the
// same symbol and tint.
const QString resolveSymbol = QStringLiteral("checkmark.seal");
constexpr Tint resolveTint = Tint::green;

// A row of buttons in `parent`, without margins.
QHBoxLayout* buttonRow(QWidget* parent)
{
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return row;
}

} // namespace

// Whole seconds from start to end, split into whole hours and the minutes left over. For 7500 s: 2
// hours, 7500 % 3600 = 300 s, so 5 minutes, giving "2h 5m". For 7200 s the text is "2h " and
// trimming drops the space. For -120 s minutes is -2, neither part is added, and the text stays
// empty.
QString IncidentDetailView::durationText(const QDateTime& start, const QDateTime& end)
{
    const qint64 seconds = start.secsTo(end);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    if (hours == 0 && minutes == 0)
        return QStringLiteral("< 1m");
    QString text;
    if (hours >= 1)
        text += QString::number(hours) + QStringLiteral("h ");
    if (minutes >= 1)
        text += QString::number(minutes) + u'm';
    return text.trimmed();
}

IncidentDetailView::IncidentDetailView(const Incident& incident, StatusPageAPI* api, UpdateHandler onUpdate,
                                       QWidget* parent)
    : QWidget(parent)
    , m_incident(incident)
    , m_api(api)
    , m_onUpdate(std::move(onUpdate))
{
    setMinimumSize(480, 440);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("incidentToolbar"));
    m_toolbar->setMovable(false);
    // Close and Cancel share the leading place in the toolbar; updateEditing shows only one of
    // them, Close while viewing and Cancel while writing an update.
    m_closeAction = m_toolbar->addAction(QStringLiteral("Close"), this, &IncidentDetailView::dismiss);
    m_closeAction->setObjectName(QStringLiteral("close"));
    m_cancelAction = m_toolbar->addAction(QStringLiteral("Cancel"), this, &IncidentDetailView::cancelEditing);
    m_cancelAction->setObjectName(QStringLiteral("cancel"));
    // The expanding spacer pushes the delete button to the far end of the toolbar.
    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    m_deleteAction = m_toolbar->addAction(SymbolIcon::icon(QStringLiteral("trash")), QStringLiteral("Delete Incident"),
                                          this, &IncidentDetailView::confirmDelete);
    m_deleteAction->setObjectName(QStringLiteral("delete"));
    // Close and Cancel show only their text. Delete shows only its trash symbol, so it is given an
    // accessible name for screen readers.
    for (QAction* action : {m_closeAction, m_cancelAction}) {
        if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(m_deleteAction))) {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAccessibleName(QStringLiteral("Delete Incident"));
    }
    makeToolBarTabStops(m_toolbar);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("incidentScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // m_scrollContent is the parent of every section, including the actions content built further
    // down.
    m_scrollContent = new QWidget(scroll);
    auto* sections = new QVBoxLayout(m_scrollContent);
    sections->setContentsMargins(16, 16, 16, 16);
    sections->setSpacing(20);

    // Only the container and its layout are made here; rebuildHeader empties and fills it.
    m_header = new QWidget(m_scrollContent);
    m_header->setObjectName(QStringLiteral("header"));
    auto* headerLayout = new QVBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(12);
    sections->addWidget(m_header);

    QGroupBox* timelineBox = titledBox(QStringLiteral("clock.arrow.circlepath"), QStringLiteral("Timeline"),
                                       QStringLiteral("timelineBox"), m_scrollContent);
    // Like the header, this container holds the rows that rebuildTimeline makes and replaces.
    m_timeline = new QWidget(timelineBox);
    m_timeline->setObjectName(QStringLiteral("timeline"));
    auto* timelineLayout = new QVBoxLayout(m_timeline);
    timelineLayout->setContentsMargins(0, 0, 0, 0);
    timelineLayout->setSpacing(8);
    timelineBox->layout()->addWidget(m_timeline);
    sections->addWidget(timelineBox);

    m_assignedBox = titledBox(QStringLiteral("person.circle"), QStringLiteral("Assigned To"),
                              QStringLiteral("assignedBox"), m_scrollContent);
    // Starts empty; refresh sets the assignee and hides the whole box when there is none.
    m_assignedText = styledLabel(QString(), m_assignedBox);
    m_assignedText->setObjectName(QStringLiteral("assignee"));
    m_assignedText->setWordWrap(true);
    m_assignedBox->layout()->addWidget(m_assignedText);
    sections->addWidget(m_assignedBox);

    m_descriptionBox = titledBox(QStringLiteral("doc.text"), QStringLiteral("Description"),
                                 QStringLiteral("descriptionBox"), m_scrollContent);
    m_message = new StatusMarkdownContent(QString(), m_descriptionBox);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setFont(textStyleFont(TextStyle::body));
    // The message makes its text views anew (for a new text, font or theme), after the buttons
    // below it: Tab reaches them in their place.
    ReadingOrder::follow(this, m_message);
    // The editor shares the description box with the rendered message; updateEditing shows one or
    // the other, never both.
    m_editor = new PlainTextEditor(m_descriptionBox);
    m_editor->setObjectName(QStringLiteral("updateEditor"));
    m_editor->setAccessibleName(QStringLiteral("Update"));
    m_editor->setFont(textStyleFont(TextStyle::body));
    m_editor->setMinimumHeight(100);
    // Outlined by a faint rounded line instead of the platform's sunken frame.
    const QColor outline = SystemColor::secondary();
    // The outline's alpha is 30 % of the secondary colour's alpha: an opaque 255 gives
    // qRound(76.5) = 77.
    m_editor->setStyleSheet(
        QStringLiteral("QPlainTextEdit#updateEditor { border: 1px solid rgba(%1, %2, %3, %4); border-radius: 4px; }")
            .arg(outline.red())
            .arg(outline.green())
            .arg(outline.blue())
            .arg(qRound(outline.alpha() * 0.3)));
    // Tab moves the focus out of the editor instead of typing a tab character, so keyboard users
    // can reach Save Update.
    m_editor->setTabChangesFocus(true);
    // Each edit checks again whether Save Update may be pressed, which needs a non-blank text.
    connect(m_editor, &QPlainTextEdit::textChanged, this, &IncidentDetailView::updateEnabled);
    m_descriptionBox->layout()->addWidget(m_message);
    m_descriptionBox->layout()->addWidget(m_editor);
    sections->addWidget(m_descriptionBox);

    // Titled like the other boxes, in the frame, but with its text alone.
    QGroupBox* actionsBox = titledBox(QString(), QStringLiteral("Actions"), QStringLiteral("actionsBox"), m_scrollContent);
    // actionsContent creates both button rows and sets the button members that updateEnabled
    // reads.
    actionsBox->layout()->addWidget(actionsContent());
    sections->addWidget(actionsBox);
    sections->addStretch(1);
    scroll->setWidget(m_scrollContent);
    ScrollStop::install(scroll, QStringLiteral("Incident Details"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(scroll, 1);
    m_overlay = new BusyOverlay(scroll);

    // Runs last, because refresh and updateEditing touch every widget member created above.
    refresh();
    updateEditing();
}

// Builds both button rows in one column. updateEditing shows m_viewingActions while viewing and
// m_editingActions while writing, so only one row is visible at a time.
QWidget* IncidentDetailView::actionsContent()
{
    auto* content = new QWidget(m_scrollContent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

    m_viewingActions = new QWidget(content);
    QHBoxLayout* row = buttonRow(m_viewingActions);
    m_acknowledgeButton = actionButton(QStringLiteral("eye"), QStringLiteral("Acknowledge"),
                                       QStringLiteral("acknowledgeButton"), m_viewingActions,
                                       [this] { performAction(DetailAction::acknowledge); });
    m_resolveButton = actionButton(resolveSymbol, QStringLiteral("Resolve"), QStringLiteral("resolveButton"),
                                   m_viewingActions, [this] { performAction(DetailAction::resolve); }, false,
                                   resolveTint);
    m_escalateButton = actionButton(QStringLiteral("arrow.up.doc"), QStringLiteral("Escalate"),
                                    QStringLiteral("escalateButton"), m_viewingActions,
                                    [this] { performAction(DetailAction::escalate); });
    // Add Update is the prominent button of the viewing row; it only opens the editor and sends
    // nothing to the service.
    m_addUpdateButton = actionButton(QStringLiteral("plus.bubble"), QStringLiteral("Add Update"),
                                     QStringLiteral("addUpdateButton"), m_viewingActions, [this] { beginUpdate(); },
                                     true);
    row->addWidget(m_acknowledgeButton);
    row->addWidget(m_resolveButton);
    row->addWidget(m_escalateButton);
    row->addStretch(1);
    row->addWidget(m_addUpdateButton);

    m_editingActions = new QWidget(content);
    QHBoxLayout* editRow = buttonRow(m_editingActions);
    editRow->addStretch(1);
    // Its slot trims the text and sends it; updateEnabled keeps the button off while the editor is
    // blank.
    m_saveUpdateButton = actionButton(QStringLiteral("checkmark"), QStringLiteral("Save Update"),
                                      QStringLiteral("saveUpdateButton"), m_editingActions, [this] { saveUpdate(); },
                                      true);
    editRow->addWidget(m_saveUpdateButton);

    column->addWidget(m_viewingActions);
    column->addWidget(m_editingActions);
    return content;
}

// The preferred size, larger than the 480 × 440 minimum set in the constructor.
QSize IncidentDetailView::sizeHint() const
{
    return {560, 540};
}

QString IncidentDetailView::editMessage() const
{
    // The raw text of the editor; saveUpdate trims it before sending.
    return m_editor->text();
}

void IncidentDetailView::setIncident(const Incident& incident)
{
    // Only the shown incident changes. m_isEditing and m_actionInProgress are left as they are, so
    // an open editor keeps its text.
    m_incident = incident;
    refresh();
}

void IncidentDetailView::refresh()
{
    rebuildHeader();
    rebuildTimeline();
    // An assignee that is missing or empty hides the whole box; the label is still set, to an
    // empty text when the value is missing.
    const bool hasAssignee = m_incident.assignedTo && !m_incident.assignedTo->isEmpty();
    setPlainText(m_assignedText, m_incident.assignedTo.value_or(QString()));
    m_assignedBox->setVisible(hasAssignee);
    // A missing message renders as empty text; updateEditing then hides the description box unless
    // an update is being written.
    m_message->setSource(m_incident.message.value_or(QString()));
    updateEditing();
    // The header and the timeline are made anew: their texts start at the screen's reading edge.
    ReadingOrder::apply(this);
}

void IncidentDetailView::rebuildHeader()
{
    // The cast holds because the constructor gave m_header a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(m_header->layout());
    clearLayout(layout);

    auto* title = new MarqueeText(m_incident.title, 38, m_header);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(textStyleFont(TextStyle::title, true));
    layout->addWidget(title);

    auto* badges = new QHBoxLayout;
    badges->setSpacing(8);
    const QFont badgeFont = textStyleFont(TextStyle::subheadline);
    const SymbolStyle status = incidentStatusSymbol(m_incident.status);
    auto* statusBadge = new SymbolBadge(m_header);
    statusBadge->setObjectName(QStringLiteral("statusBadge"));
    // The badge colours come from tintColor for the current theme, which is why changeEvent
    // rebuilds the header when the palette changes.
    statusBadge->setBadge(status.symbol, incidentStatusLabel(m_incident.status), tintColor(status.tint, this), 0.15,
                          10, 5, 6, badgeFont);
    badges->addWidget(statusBadge, 0, Qt::AlignVCenter);
    // The severity and acknowledgement badges appear only when the incident has them; the status
    // badge is always shown.
    if (m_incident.severityName) {
        auto* severity = new Badge(m_header);
        severity->setObjectName(QStringLiteral("severityBadge"));
        severity->setBadge(severityLabel(*m_incident.severityName),
                           tintColor(severityColor(*m_incident.severityName), this), 0.15, 10, 5, 6,
                           TextStyle::subheadline);
        badges->addWidget(severity, 0, Qt::AlignVCenter);
    }
    if (m_incident.acknowledged) {
        auto* acknowledged = new SymbolBadge(m_header);
        acknowledged->setObjectName(QStringLiteral("acknowledgedBadge"));
        acknowledged->setBadge(QStringLiteral("checkmark.shield.fill"), QStringLiteral("Acknowledged"),
                               tintColor(Tint::green, this), 0.15, 10, 5, 6, badgeFont);
        badges->addWidget(acknowledged, 0, Qt::AlignVCenter);
    }
    badges->addStretch(1);
    layout->addLayout(badges);
}

void IncidentDetailView::rebuildTimeline()
{
    // The cast holds because the constructor gave m_timeline a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(m_timeline->layout());
    clearLayout(layout);
    // Row symbols are as tall as one line of the caption font.
    const int symbolSize = QFontMetrics(textStyleFont(TextStyle::caption)).height();

    // Adds one row: the symbol, the label, a stretch, then the local date and time in the locale's
    // short formats, with the time in the secondary tint.
    auto addTimeRow = [&](const QString& symbol, const QString& label, const QDateTime& when) {
        auto* row = new QWidget(m_timeline);
        row->setObjectName(QStringLiteral("timeRow"));
        row->setProperty("label", label);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        QLabel* icon = symbolLabel(symbol, Tint::secondary, symbolSize, label, row);
        // The same fixed width for every symbol lines up the labels of all rows in one column.
        icon->setFixedWidth(16);
        icon->setAlignment(Qt::AlignCenter);
        h->addWidget(icon);
        QLabel* name = styledLabel(label, row, TextStyle::subheadline);
        TintFollower::setTextTint(name, Tint::secondary);
        h->addWidget(name);
        h->addStretch(1);
        // Times are shown in the machine's local time zone, whatever zone the incident's
        // timestamps carry.
        const QDateTime local = when.toLocalTime();
        QLabel* date = styledLabel(QLocale().toString(local.date(), QLocale::ShortFormat), row, TextStyle::subheadline);
        date->setObjectName(QStringLiteral("date"));
        h->addWidget(date);
        QLabel* time = styledLabel(QLocale().toString(local.time(), QLocale::ShortFormat), row, TextStyle::subheadline);
        time->setObjectName(QStringLiteral("time"));
        TintFollower::setTextTint(time, Tint::secondary);
        h->addWidget(time);
        layout->addWidget(row);
    };
    // The Created row is always shown; Updated and Resolved appear only when the incident has
    // them, and in that order.
    addTimeRow(QStringLiteral("plus.circle"), QStringLiteral("Created"), m_incident.createdAt);
    if (m_incident.updatedAt)
        addTimeRow(QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Updated"), *m_incident.updatedAt);
    if (m_incident.resolvedAt)
        addTimeRow(QStringLiteral("checkmark.circle"), QStringLiteral("Resolved"), *m_incident.resolvedAt);

    auto* divider = new QFrame(m_timeline);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto* duration = new QHBoxLayout;
    duration->setSpacing(6);
    duration->addWidget(
        symbolLabel(QStringLiteral("timer"), Tint::secondary, symbolSize, QStringLiteral("Duration"), m_timeline));
    QLabel* durationLabel = styledLabel(QStringLiteral("Duration"), m_timeline, TextStyle::subheadline);
    TintFollower::setTextTint(durationLabel, Tint::secondary);
    duration->addWidget(durationLabel);
    duration->addStretch(1);
    // Drawn once per build: an unresolved incident's duration is as of when the screen was built.
    const QDateTime end = m_incident.resolvedAt.value_or(Clock::now());
    // For an incident resolved 90 minutes after it was created, this shows "1h 30m".
    QLabel* durationText = styledLabel(IncidentDetailView::durationText(m_incident.createdAt, end), m_timeline,
                                      TextStyle::subheadline, true);
    durationText->setObjectName(QStringLiteral("duration"));
    duration->addWidget(durationText);
    layout->addLayout(duration);
}

void IncidentDetailView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only palette changes matter here. While a rebuild is already queued, further changes are
    // skipped, so several changes in a row cause a single rebuild.
    if (event->type() != QEvent::PaletteChange || m_repaintPending)
        return;
    // The badges and the resolve symbol were coloured for the theme they were made in. They are
    // made again on a later turn: widgets must not go while the palette change is being sent.
    m_repaintPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the rebuild, so a palette change that arrives after this point queues
            // a new rebuild.
            m_repaintPending = false;
            rebuildHeader();
            // Resolve is the only action button built with a fixed tint, so its icon is drawn
            // again; its text tint is left to TintFollower.
            m_resolveButton->setIcon(buttonIcon(resolveSymbol, resolveTint, this));
        },
        Qt::QueuedConnection);
}

void IncidentDetailView::updateEditing()
{
    // Sets the window title, the toolbar action, the content of the description box and the button
    // row for the current m_isEditing, then the enabled states.
    WindowTitle::set(this, m_isEditing ? QStringLiteral("Add Update") : m_incident.title);
    m_closeAction->setVisible(!m_isEditing);
    m_cancelAction->setVisible(m_isEditing);
    // The description box is hidden when viewing an incident with no message, but it is shown for
    // writing an update even then.
    const bool hasMessage = m_incident.message && !m_incident.message->isEmpty();
    m_descriptionBox->setVisible(m_isEditing || hasMessage);
    m_message->setVisible(!m_isEditing);
    m_editor->setVisible(m_isEditing);
    m_viewingActions->setVisible(!m_isEditing);
    m_editingActions->setVisible(m_isEditing);
    updateEnabled();
}

void IncidentDetailView::updateEnabled()
{
    // Resolved and completed incidents count as closed: they cannot be acknowledged or resolved
    // again, but they can still be escalated, updated or deleted.
    const bool closed = m_incident.status == Status::resolved || m_incident.status == Status::completed;
    const bool busy = m_actionInProgress;
    // Acknowledge also stays off once the incident has been acknowledged.
    m_acknowledgeButton->setEnabled(!m_incident.acknowledged && !closed && !busy);
    m_resolveButton->setEnabled(!closed && !busy);
    m_escalateButton->setEnabled(!busy);
    m_addUpdateButton->setEnabled(!busy);
    // isBlank is the editor's own test; saveUpdate checks the trimmed text again.
    m_saveUpdateButton->setEnabled(!busy && !m_editor->isBlank());
    m_deleteAction->setEnabled(!busy);
}

void IncidentDetailView::performAction(DetailAction action)
{
    // runRequest gets the action by casting its value, so the two enums must list these four
    // members with the same values; compilation fails if they drift apart.
    static_assert(int(Request::acknowledge) == int(DetailAction::acknowledge)
                  && int(Request::resolve) == int(DetailAction::resolve)
                  && int(Request::escalate) == int(DetailAction::escalate)
                  && int(Request::deleteIncident) == int(DetailAction::deleteIncident));
    // startBusy runs before the request starts, so the buttons stay off for its whole run;
    // runRequest returns control at its first wait.
    startBusy();
    runRequest(static_cast<Request>(action));
}

void IncidentDetailView::beginUpdate()
{
    // Each update starts from an empty editor.
    m_editor->clear();
    m_isEditing = true;
    updateEditing();
    // The focus is set after updateEditing, once the editor is visible and can take it.
    m_editor->setFocus();
    Q_EMIT stateChanged();
}

void IncidentDetailView::cancelEditing()
{
    // Read before the editor is hidden, because hiding it moves the focus away.
    const bool focusHere = holdsFocus();
    m_isEditing = false;
    updateEditing();
    // The focus goes back to Add Update only if it was on this screen before.
    if (focusHere)
        focusAddUpdate();
    Q_EMIT stateChanged();
}

bool IncidentDetailView::holdsFocus() const
{
    // True when the window's focus widget lies inside this screen; false when the window has no
    // focus widget.
    const QWidget* focused = window()->focusWidget();
    return focused && isAncestorOf(focused);
}

void IncidentDetailView::focusAddUpdate()
{
    // Writing ends: the editor and its buttons go, and the button that began it is where the
    // focus was before.
    if (m_addUpdateButton->isVisible() && m_addUpdateButton->isEnabled())
        m_addUpdateButton->setFocus(Qt::OtherFocusReason);
}

void IncidentDetailView::saveUpdate()
{
    // Trimmed, so a text of only whitespace is not sent, and the leading and trailing blanks are
    // dropped from what is sent.
    const QString message = editMessage().trimmed();
    // The slot can also be called directly, so it repeats the checks that updateEnabled makes for
    // the button.
    if (message.isEmpty() || m_actionInProgress)
        return;
    startBusy();
    runRequest(Request::appendUpdate, message);
}

void IncidentDetailView::confirmDelete()
{
    if (m_actionInProgress)
        return;
    // The flag is true while the box is open. The lambda passed to Alerts::confirm starts the
    // deletion, and the finished handler clears the flag however the box is closed.
    m_showDeleteConfirmation = true;
    QMessageBox* box = Alerts::confirm(
        this, QStringLiteral("Delete Incident"),
        QStringLiteral("Are you sure you want to delete this incident? This action cannot be undone."),
        QStringLiteral("Delete"), [this] { performAction(DetailAction::deleteIncident); });
    connect(box, &QMessageBox::finished, this, [this] {
        m_showDeleteConfirmation = false;
        Q_EMIT stateChanged();
    });
    Q_EMIT stateChanged();
}

void IncidentDetailView::startBusy()
{
    m_actionInProgress = true;
    // A new action starts with no error left over from the previous one.
    m_actionError.reset();
    // The overlay first, so it takes the focus from the pressed button before the button is
    // disabled; and last when the action ends, so it hands the focus to a button enabled by then.
    m_overlay->setBusy(true);
    updateEnabled();
    Q_EMIT stateChanged();
}

void IncidentDetailView::endBusy()
{
    m_actionInProgress = false;
    updateEnabled();
    m_overlay->setBusy(false);
    Q_EMIT stateChanged();
}

void IncidentDetailView::showActionError(const QString& description)
{
    // The error stays readable through actionError() until its box is closed or the next action
    // starts.
    m_actionError = description;
    QMessageBox* box = Alerts::showError(this, description);
    connect(box, &QMessageBox::finished, this, [this] {
        m_actionError.reset();
        Q_EMIT stateChanged();
    });
}

void IncidentDetailView::dismiss()
{
    // Pops the screen when it lives in a navigation stack; otherwise closes it as a window.
    if (NavigationStack* stack = NavigationStack::of(this))
        stack->pop(this);
    else
        close();
}

// The callbacks and the incident's id are copied before the first wait, so the task never needs
// the screen again; the screen itself is touched only while it still exists.
QCoro::Task<void> IncidentDetailView::runRequest(Request request, QString message)
{
    // self tells whether the screen still exists after the waits; api is checked again before each
    // call through client().
    QPointer<IncidentDetailView> self(this);
    QPointer<StatusPageAPI> api = m_api;
    const QString id = m_incident.id;
    const UpdateHandler onUpdate = m_onUpdate;
    const DeleteHandler onDeleted = m_onDeleted;
    // Every call goes through client(). If the service client is gone it throws, and the catch
    // below turns that into an error message like any other failed call.
    const auto client = [&api]() -> StatusPageAPI* {
        if (!api)
            throw std::runtime_error("The service client is not available.");
        return api.data();
    };
    std::optional<Incident> updated;
    std::optional<QString> failure;
    try {
        switch (request) {
        // Acknowledge and escalate return no incident, so the incident is fetched again
        // afterwards. Resolve and append return it themselves, and delete returns nothing.
        case Request::acknowledge:
            co_await client()->acknowledgeIncident(id);
            updated = co_await client()->fetchIncident(id);
            break;
        case Request::escalate:
            co_await client()->escalateIncident(id);
            updated = co_await client()->fetchIncident(id);
            break;
        case Request::resolve:
            updated = co_await client()->resolveIncident(id);
            break;
        case Request::deleteIncident:
            co_await client()->deleteIncident(id);
            break;
        case Request::appendUpdate:
            updated = co_await client()->appendIncidentUpdate(id, message);
            break;
        }
    } catch (...) {
        // errorDescription turns any exception into text; whether failure is set decides every
        // branch below.
        failure = errorDescription(std::current_exception());
    }

    // The callbacks run before the screen is checked, so they get the result even when the screen
    // has already closed.
    if (!failure) {
        if (request == Request::deleteIncident) {
            if (onDeleted)
                onDeleted(id);
        } else if (updated && onUpdate) {
            onUpdate(*updated);
        }
    }
    // A screen deleted during the waits is not touched.
    if (!self)
        co_return;
    if (failure) {
        showActionError(*failure);
    } else if (request == Request::deleteIncident) {
        // A deletion closes the screen. A successful update leaves the editor, while a failed one
        // keeps it open with its text.
        dismiss();
    } else if (request == Request::appendUpdate) {
        m_isEditing = false;
        updateEditing();
    }
    // endBusy comes after the mode change, so the buttons it enables match the new incident and
    // mode.
    endBusy();
    // After a successful post, the focus returns to Add Update only if it was on this screen, now
    // that endBusy has enabled the button again.
    if (!failure && request == Request::appendUpdate && holdsFocus())
        focusAddUpdate();
}
