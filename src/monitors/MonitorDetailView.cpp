/*
 * Builds the monitor detail screen: a header with the name and status and type badges, a details
 * box whose rows are rebuilt from the controller's monitor copy, and pause/resume and run check
 * buttons, all in a scroll area under a busy overlay, with a Close toolbar above. Button presses
 * go to the controller, whose signals drive render, renderBusy and renderAlert. The controller has
 * no parent so that an action still running when the view is destroyed can finish; the destructor
 * cuts its signals to the view and releases it.
 */
#include "MonitorDetailView.h"

#include "Alerts.h"
#include "Badge.h"
#include "BusyOverlay.h"
#include "LinkLabel.h"
#include "MarqueeText.h"
#include "MonitorLook.h"
#include "NavigationStack.h"
#include "PlainLabel.h"
#include "ReadingOrder.h"
#include "ScrollStop.h"
#include "StatusPageAPI.h"
#include "SymbolBadge.h"
#include "SymbolButton.h"
#include "SymbolIcon.h"
#include "TextStyle.h"
#include "Tint.h"
#include "TintFollower.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Wide enough for a usual address beside its row name in a screen of the smallest width.
constexpr int maxAddressWidth = 280;

// A plain-text subheadline label; primary keeps the inherited colour, other tints are applied
// through TintFollower.
QLabel* subheadline(const QString& text, QWidget* parent, Tint tint = Tint::primary)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(textStyleFont(TextStyle::subheadline));
    if (tint != Tint::primary)
        TintFollower::setTextTint(label, tint);
    return label;
}

// The action buttons stretch across the width, and autoDefault is off so a focused one never acts
// as a default button.
QPushButton* prominentButton(QWidget* parent)
{
    auto* button = new SymbolButton(parent);
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// Sets the button face to the tint's fill, resolved at call time against the button, and its text
// to white.
void tintButton(QPushButton* button, Tint tint)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, tintFill(tint, button));
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
}

} // namespace

// Widgets made without a parent in the initializer list are re-parented into the scroll content
// below; m_sections and m_overlay are created further down, once their parents exist.
MonitorDetailView::MonitorDetailView(const Monitor& monitor, StatusPageAPI* api, UpdateHandler onUpdate,
                                     QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    // Not a child: a running action outlives the screen (see the destructor).
    , m_controller(new MonitorDetailController(monitor, api))
    , m_sections(nullptr)
    , m_name(new MarqueeText({}, 34))
    , m_statusBadge(new SymbolBadge)
    , m_typeBadge(new Badge)
    , m_details(new QGroupBox)
    , m_detailRows(new QFormLayout)
    , m_pauseResume(prominentButton(nullptr))
    , m_runCheck(prominentButton(nullptr))
    , m_close(new QPushButton(QStringLiteral("Close"), this))
    , m_overlay(nullptr)
{
    setWindowTitle(QStringLiteral("Monitor Details"));

    // The toolbar stays outside the overlay, so "Close" works during an action.
    m_close->setAutoDefault(false);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 8, 12, 8);
    // The title is the navigation bar's, from the window title; the toolbar holds only "Close".
    toolbar->addWidget(m_close);
    // The stretch keeps Close at the start of the toolbar.
    toolbar->addStretch(1);

    // The content widget is handed to the scroll area below, which then owns it.
    auto* content = new QWidget;
    m_sections = new QVBoxLayout(content);
    m_sections->setSpacing(20);
    m_sections->setContentsMargins(16, 16, 16, 16);

    m_name->setParent(content);
    m_name->setFont(textStyleFont(TextStyle::title2, true));
    auto* badges = new QHBoxLayout;
    badges->setSpacing(8);
    m_statusBadge->setParent(content);
    m_typeBadge->setParent(content);
    badges->addWidget(m_statusBadge);
    badges->addWidget(m_typeBadge);
    badges->addStretch(1);
    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(m_name);
    header->addLayout(badges);
    m_sections->addLayout(header);

    // The box's label is a symbol and a word, which a group box title cannot hold.
    m_details->setParent(content);
    // The box shows no title text, so its accessible name carries the word.
    m_details->setAccessibleName(QStringLiteral("Details"));
    auto* boxLayout = new QVBoxLayout(m_details);
    auto* label = new QHBoxLayout;
    label->setSpacing(6);
    auto* labelSymbol = new QLabel(m_details);
    // The symbol is sized to the body font's line height.
    TintFollower::setSymbolTint(labelSymbol, {QStringLiteral("info.circle"), Tint::primary},
                                QFontMetrics(textStyleFont(TextStyle::body)).height());
    labelSymbol->setAccessibleName(QStringLiteral("Info"));
    auto* labelText = new QLabel(QStringLiteral("Details"), m_details);
    labelText->setObjectName(QStringLiteral("detailsLabel"));
    labelText->setFont(textStyleFont(TextStyle::headline));
    label->addWidget(labelSymbol);
    label->addWidget(labelText);
    label->addStretch(1);
    boxLayout->addLayout(label);
    boxLayout->addLayout(m_detailRows);
    m_detailRows->setSpacing(8);
    // Fields grow to the box's width, so the right-aligned values line up at its right edge.
    m_detailRows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_sections->addWidget(m_details);

    m_pauseResume->setParent(content);
    m_runCheck->setParent(content);
    // Run Check's text, icon and blue face are set once here; only the pause button is redone in
    // render.
    m_runCheck->setText(QStringLiteral("Run Check"));
    m_runCheck->setIcon(SymbolIcon::icon(QStringLiteral("arrow.clockwise"), Qt::white));
    tintButton(m_runCheck, Tint::blue);
    auto* actions = new QVBoxLayout;
    actions->setSpacing(12);
    actions->addWidget(m_pauseResume);
    actions->addWidget(m_runCheck);
    m_sections->addLayout(actions);
    // The trailing stretch keeps the sections packed at the top when the screen is taller than
    // they are.
    m_sections->addStretch(1);

    auto* scroll = new QScrollArea(this);
    // With widgetResizable the content follows the viewport's width, so the buttons stretch with
    // it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);
    ScrollStop::install(scroll, QStringLiteral("Monitor Details"));
    m_overlay = new BusyOverlay(scroll);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(toolbar);
    // The scroll area takes all the height left under the toolbar.
    layout->addWidget(scroll, 1);

    connect(m_close, &QPushButton::clicked, this, &MonitorDetailView::dismiss);
    connect(m_pauseResume, &QPushButton::clicked, this,
            [this] { performAction(MonitorDetailController::DetailAction::pauseResume); });
    connect(m_runCheck, &QPushButton::clicked, this,
            [this] { performAction(MonitorDetailController::DetailAction::checkNow); });
    // A changed monitor copy redraws everything, including the pause button's text and colour.
    connect(m_controller, &MonitorDetailController::currentMonitorChanged, this, &MonitorDetailView::render);
    connect(m_controller, &MonitorDetailController::actionInProgressChanged, this, &MonitorDetailView::renderBusy);
    connect(m_controller, &MonitorDetailController::errorAlertChanged, this, &MonitorDetailView::renderAlert);
    // Without a handler, fresh records go nowhere beyond this screen.
    if (onUpdate) {
        // The handler may belong to a tab that is gone by the time a late re-read lands; the
        // caller guards it, and the connection ends with the controller.
        connect(m_controller, &MonitorDetailController::monitorUpdated, m_controller,
                [onUpdate](const Monitor& fresh) { onUpdate(fresh); });
    }

    // Both renders run once so the first frame shows the monitor with its buttons enabled.
    render();
    renderBusy();
}

// Only connections whose receiver is this view are cut, so render and the alert never run on a
// destroyed view, while the onUpdate connection, whose context is the controller, stays.
MonitorDetailView::~MonitorDetailView()
{
    // An action under way still ends, re-reads and reports; the controller then goes by itself.
    disconnect(m_controller, nullptr, this, nullptr);
    m_controller->release();
}

void MonitorDetailView::performAction(MonitorDetailController::DetailAction action)
{
    // The controller ignores the call while an action runs; the disabled buttons normally keep it
    // from coming.
    m_controller->performAction(action);
}

void MonitorDetailView::dismiss()
{
    // Outside a navigation stack, Close does nothing.
    if (NavigationStack* stack = NavigationStack::of(this))
        stack->pop(this);
}

// Finds a detail row by its visible name and returns its value label, or null when that row is
// absent, for example URL when the monitor has no valid address.
QLabel* MonitorDetailView::detailValue(const QString& rowName) const
{
    for (int row = 0; row < m_detailRows->rowCount(); ++row) {
        // Rows are matched on exact label text, so the names must equal those given to addRow.
        auto* label = qobject_cast<QLabel*>(m_detailRows->itemAt(row, QFormLayout::LabelRole)->widget());
        if (label && label->text() == rowName)
            return qobject_cast<QLabel*>(m_detailRows->itemAt(row, QFormLayout::FieldRole)->widget());
    }
    return nullptr;
}

void MonitorDetailView::render()
{
    // Everything is read from the controller's copy, not from m_monitor, which stays the monitor
    // the view was opened with.
    const Monitor& m = m_controller->currentMonitor();
    m_name->setText(m.name);

    // Colour, symbol and word are captured by value, so the callback needs nothing from this
    // call's locals.
    const Tint statusTint = monitorStatusColor(m.status);
    // The status symbol and word together on the status colour made faint.
    TintFollower::follow(m_statusBadge, [badge = m_statusBadge, statusTint, symbol = monitorStatusSymbol(m.status),
                                         word = monitorStatusWord(m.status)] {
        badge->setBadge(symbol, word, tintColor(statusTint, badge), 0.15, 10, 5, 6,
                        textStyleFont(TextStyle::subheadline));
    });
    TintFollower::follow(m_typeBadge, [badge = m_typeBadge, text = monitorTypeBadgeText(m.type)] {
        badge->setBadge(text, tintColor(Tint::secondary, badge), 0.15, 10, 5, 6, TextStyle::subheadline);
    });

    // All rows are dropped first so a re-render after an action never duplicates them; removeRow
    // also deletes the row's widgets.
    while (m_detailRows->rowCount() > 0)
        m_detailRows->removeRow(0);
    // Each value is styled, right-aligned and named as "Name: value" before it goes in, such as
    // "Interval: 60s".
    auto addRow = [this](const QString& name, QLabel* value) {
        value->setFont(textStyleFont(TextStyle::subheadline));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setAccessibleName(name + QStringLiteral(": ") + value->text());
        m_detailRows->addRow(subheadline(name, m_details, Tint::secondary), value);
    };
    // The row is left out when the monitor has no usable address.
    if (const auto address = m_controller->addressRow()) {
        // One line: a long address is shortened in its middle rather than widening the screen;
        // the tooltip and the accessible name have it whole.
        const QString shown = MarqueeText::shownText(address->text, QFontMetrics(textStyleFont(TextStyle::subheadline)),
                                                     maxAddressWidth, Qt::ElideMiddle);
        QLabel* value = nullptr;
        if (address->link) {
            // A web address opens in the browser; its text is escaped, never markup.
            value = new LinkLabel(*address->link, shown, m_details);
        } else {
            value = new QLabel(m_details);
            value->setTextFormat(Qt::PlainText);
            value->setText(shown);
        }
        // The tooltip shows the whole address even when the shown text was elided.
        setPlainToolTip(value, address->text);
        addRow(QStringLiteral("URL"), value);
        // Set after addRow, which named the value from its elided text; this replaces that with
        // the full address.
        value->setAccessibleName(QStringLiteral("URL: ") + address->text);
    }
    // An interval of 60 seconds shows as "60s".
    if (const auto interval = m_controller->intervalText()) {
        auto* value = new QLabel(m_details);
        value->setTextFormat(Qt::PlainText);
        value->setText(*interval);
        addRow(QStringLiteral("Interval"), value);
    }
    // Uses the default locale's short date form.
    if (const auto updated = m_controller->configUpdatedText()) {
        auto* value = new QLabel(m_details);
        value->setTextFormat(Qt::PlainText);
        value->setText(*updated);
        addRow(QStringLiteral("Config Updated"), value);
    }

    const bool paused = m.isPaused;
    m_pauseResume->setText(m_controller->pauseResumeText());
    m_pauseResume->setIcon(SymbolIcon::icon(m_controller->pauseResumeSymbol(), Qt::white));
    // Green goes with resuming a paused monitor, orange with pausing a running one.
    tintButton(m_pauseResume, paused ? Tint::green : Tint::orange);
    // The detail rows are made anew after the buttons below them.
    ReadingOrder::apply(this);
}

// Runs on each change of the controller's busy flag, and once at construction.
void MonitorDetailView::renderBusy()
{
    const bool busy = m_controller->actionInProgress();
    // The overlay takes the focus from the pressed button before the buttons are disabled, and
    // hands it back once they are enabled again.
    if (busy)
        m_overlay->setBusy(true);
    m_pauseResume->setEnabled(!busy);
    m_runCheck->setEnabled(!busy);
    if (!busy)
        m_overlay->setBusy(false);
}

void MonitorDetailView::renderAlert()
{
    // errorAlertChanged also fires when the alert is dismissed; only a raised alert opens a box.
    if (!m_controller->showErrorAlert())
        return;
    // A missing error text shows as an empty message.
    QMessageBox* box = Alerts::showError(this, m_controller->actionError().value_or(QString()));
    // The controller may be gone by the time the box closes, so it is held through a QPointer.
    QPointer<MonitorDetailController> controller(m_controller);
    connect(box, &QMessageBox::finished, this, [controller] {
        if (controller)
            controller->dismissErrorAlert();
    });
}

// A fixed preferred size for the screen; the minimum hint is smaller so it can still shrink.
QSize MonitorDetailView::sizeHint() const
{
    return {450, 400};
}

QSize MonitorDetailView::minimumSizeHint() const
{
    return {400, 350};
}
