/*
 * Builds the dashboard's main window and keeps it in step with the application state. Every state
 * change schedules one queued redraw, which takes a fresh snapshot and picks one of four panels
 * (loading, error, empty, list). The redraw also rebuilds the list rows and the summary widget
 * when the pages or figures differ, shows or hides the failure toast and updates the toolbar's
 * refresh status. Opening a page sets m_selectedPageId, and syncNavigation turns that id into a
 * detail screen on the NavigationStack, updating, replacing or popping it as the snapshot changes.
 * A timer only refreshes the status text, and palette changes re-tint every label registered
 * through tintText and tintSymbol.
 */
#include "DashboardView.h"

#include "BusyIndicator.h"
#include "Clock.h"
#include "CompactRelativeTimeFormatter.h"
#include "DashboardListDelegate.h"
#include "DashboardListModel.h"
#include "DashboardOperationalSummary.h"
#include "HeadingAccessible.h"
#include "MarqueeText.h"
#include "NavigationStack.h"
#include "NotificationCenter.h"
#include "PlainLabel.h"
#include "RowListView.h"
#include "SettingsView.h"
#include "StatusPageDetailView.h"
#include "StatusPageRow.h"
#include "SymbolIcon.h"
#include "TextStyle.h"
#include "ToolBarTabStops.h"
#include "WindowTitle.h"

#include <QAction>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QFont scaled(const QFont& base, qreal factor, QFont::Weight weight = QFont::Normal)
{
    QFont font = scaledFont(base, factor);
    font.setWeight(weight);
    return font;
}

// Auto-default is off for every button, so focus alone never makes one the default; only the
// prominent one is set as default.
QPushButton* button(const QString& text, QWidget* parent, bool prominent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    b->setDefault(prominent);
    return b;
}

// Back points to where reading starts: to the right in a right-to-left layout.
QString backSymbol(Qt::LayoutDirection direction)
{
    return SymbolIcon::forDirection(QStringLiteral("chevron.left"), direction);
}

} // namespace

DashboardView::Content DashboardView::contentFor(const DashboardSnapshot& s)
{
    // Order matters: loading wins only while there are no pages, and the error panel only while
    // nothing was read, so pages already read stay listed through a later reload or failure, which
    // the toast reports.
    if (s.isLoading && s.statusPages.isEmpty())
        return Content::loading;
    if (s.statusPages.isEmpty() && s.refreshError)
        return Content::error;
    if (s.statusPages.isEmpty())
        return Content::empty;
    return Content::list;
}

DashboardView::RefreshStatus DashboardView::refreshStatus(const DashboardSnapshot& s, const QDateTime& now)
{
    // While loading, "Refreshing..." replaces the last refresh time and never carries the warning.
    if (s.isLoading)
        return {RefreshStatus::Kind::refreshing, QStringLiteral("Refreshing..."), false, Tint::secondary};
    // Not loading and never refreshed: a default-constructed RefreshStatus.
    if (!s.lastRefresh)
        return {};
    // After a failed refresh the time stays, but with the warning symbol and the primary colour
    // instead of the secondary one.
    const bool failed = s.refreshError.has_value();
    return {RefreshStatus::Kind::updated,
            QStringLiteral("Updated ") + CompactRelativeTimeFormatter::string(*s.lastRefresh, now), failed,
            failed ? Tint::primary : Tint::secondary};
}

QList<int> DashboardView::refreshIntervalChoices()
{
    // In seconds: 30 seconds, then 1, 2 and 5 minutes.
    return {30, 60, 120, 300};
}

QString DashboardView::intervalLabel(qint64 seconds)
{
    // Under a minute the label is in seconds; otherwise it is in whole minutes, singular only for
    // 60 to 119, so 90 gives "Every 1 minute" and 300 gives "Every 5 minutes".
    if (seconds <= 59)
        return QStringLiteral("Every %1 seconds").arg(seconds);
    const bool oneMinute = seconds >= 60 && seconds <= 119;
    return QStringLiteral("Every %1 minute%2").arg(seconds / 60).arg(oneMinute ? QString() : QStringLiteral("s"));
}

DashboardView::DashboardView(AppStateManager* appState, QWidget* parent, std::chrono::milliseconds clockInterval)
    : QMainWindow(parent)
    , m_appState(appState)
    , m_currentTime(Clock::now())
{
    // The four panels sit in a stack inside root, which is the bottom screen of the navigation
    // stack; root's window title is the title shown for it, and detail screens are pushed above
    // it.
    auto* root = new QWidget;
    root->setWindowTitle(QStringLiteral("Orvanta"));
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    m_contentStack = new QStackedWidget(root);
    // In the order of Content.
    m_contentStack->addWidget(buildLoadingPanel());
    m_contentStack->addWidget(buildErrorPanel());
    m_contentStack->addWidget(buildEmptyPanel());
    m_contentStack->addWidget(buildListPage());
    rootLayout->addWidget(m_contentStack);

    m_navigation = new NavigationStack(root, this);
    setCentralWidget(m_navigation);
    connect(m_navigation, &NavigationStack::titleChanged, this, &DashboardView::showTitle);
    connect(m_navigation, &NavigationStack::popped, this, &DashboardView::onPopped);
    connect(m_navigation, &NavigationStack::topChanged, this, &DashboardView::showBackAction);
    buildToolbar();
    // Shows the first title by hand; the connection above covers later changes.
    showTitle(m_navigation->title());
    resize(760, 620);
    setMinimumSize(480, 420);

    // This timer only moves the relative "Updated" time forward; data refreshes come from the
    // state's own polling.
    m_clock.setInterval(clockInterval);
    connect(&m_clock, &QTimer::timeout, this, &DashboardView::tickClock);
    m_clock.start();

    // Without a state the window still builds, and the first redraw of an empty snapshot shows the
    // empty panel.
    if (m_appState)
        connect(m_appState, &AppStateManager::changed, this, &DashboardView::scheduleRedraw);
    // A page opened from a notification goes through the same selection as a click on its row.
    connect(NotificationCenter::defaultCenter(), &NotificationCenter::openStatusPage, this,
            [this](const QString& pageId) { openStatusPage(QVariant(pageId)); });
    // The first draw happens at once, not queued.
    redraw();
}

DashboardView::~DashboardView() = default;

void DashboardView::buildToolbar()
{
    auto* bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    // Keeps the toolbar out of the window's toggle menu, and turns the context menu off for the
    // whole window.
    bar->toggleViewAction()->setVisible(false);
    bar->setIconSize(QSize(18, 18));
    setContextMenuPolicy(Qt::NoContextMenu);

    m_backAction = bar->addAction(symbolIcon(backSymbol(layoutDirection())), QStringLiteral("Back"));
    m_backAction->setObjectName(QStringLiteral("back"));
    m_backAction->setToolTip(QStringLiteral("Back"));
    m_backAction->setShortcut(QKeySequence::Back);
    // Hidden until showBackAction sees a screen above the dashboard.
    m_backAction->setVisible(false);
    connect(m_backAction, &QAction::triggered, this, &DashboardView::goBack);

    m_settingsAction = bar->addAction(symbolIcon(QStringLiteral("gearshape")), QStringLiteral("Settings"));
    m_settingsAction->setObjectName(QStringLiteral("settings"));
    m_settingsAction->setToolTip(QStringLiteral("Settings"));
    connect(m_settingsAction, &QAction::triggered, this, &DashboardView::showSettings);

    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(scaled(font(), 1.0, QFont::DemiBold));
    m_title->setContentsMargins(8, 0, 8, 0);
    // The title is capped at 320 px; showTitle cuts its text to 16 px less than that cap, for the
    // 8 px margin on each side.
    m_title->setMaximumWidth(320);
    bar->addWidget(m_title);

    // This spacer and the one after the status centre the refresh status between the title and the
    // trailing buttons.
    auto* leading = new QWidget(bar);
    leading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(leading);

    auto* status = new QWidget(bar);
    status->setObjectName(QStringLiteral("refreshStatus"));
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(4);
    // A 12 px spinner, shown only while refreshing.
    m_statusSpinner = new BusyIndicator(12, status);
    m_statusSymbol = new QLabel(status);
    m_statusSymbol->setObjectName(QStringLiteral("refreshStatusWarning"));
    m_statusSymbol->setAccessibleName(QStringLiteral("Warning"));
    m_statusText = plainLabel(QString(), status);
    m_statusText->setObjectName(QStringLiteral("refreshStatusText"));
    m_statusText->setFont(scaled(font(), 0.85));
    statusRow->addWidget(m_statusSpinner);
    statusRow->addWidget(m_statusSymbol);
    statusRow->addWidget(m_statusText);
    bar->addWidget(status);

    auto* trailing = new QWidget(bar);
    trailing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(trailing);

    auto* intervalMenu = new QMenu(this);
    intervalMenu->setObjectName(QStringLiteral("refreshIntervalMenu"));
    for (int seconds : refreshIntervalChoices()) {
        QAction* choice = intervalMenu->addAction(intervalLabel(seconds));
        choice->setData(seconds);
        // Each choice captures its own seconds value.
        connect(choice, &QAction::triggered, this, [this, seconds] { chooseRefreshInterval(seconds); });
    }
    m_intervalButton = new QToolButton(bar);
    m_intervalButton->setObjectName(QStringLiteral("refreshInterval"));
    m_intervalButton->setIcon(symbolIcon(QStringLiteral("timer")));
    m_intervalButton->setText(QStringLiteral("Refresh Interval"));
    m_intervalButton->setToolTip(QStringLiteral("Refresh Interval"));
    m_intervalButton->setMenu(intervalMenu);
    m_intervalButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(m_intervalButton);

    m_refreshAction = bar->addAction(symbolIcon(QStringLiteral("arrow.clockwise")), QStringLiteral("Refresh Now"));
    m_refreshAction->setObjectName(QStringLiteral("refresh"));
    m_refreshAction->setToolTip(QStringLiteral("Refresh Now"));
    m_refreshAction->setShortcut(QKeySequence::Refresh);
    connect(m_refreshAction, &QAction::triggered, this, &DashboardView::refresh);
    // Settings has no key of its own: Tab reaches it, and Back and Refresh Now, like any control.
    makeToolBarTabStops(bar);
}

QWidget* DashboardView::buildLoadingPanel()
{
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(new BusyIndicator(28, panel), 0, Qt::AlignHCenter);
    QLabel* text = plainLabel(QStringLiteral("Loading Dashboard..."), panel);
    text->setObjectName(QStringLiteral("loadingText"));
    tintText(text, Tint::secondary);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return panel;
}

QWidget* DashboardView::buildErrorPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("errorPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(16);
    column->addStretch(1);

    auto* symbol = new QLabel(panel);
    symbol->setObjectName(QStringLiteral("errorSymbol"));
    // Registered, so changeEvent redraws its pixmap in a new palette.
    tintSymbol(symbol, {QStringLiteral("exclamationmark.triangle"), Tint::orange}, 44);
    symbol->setAccessibleName(QStringLiteral("Warning"));
    column->addWidget(symbol, 0, Qt::AlignHCenter);

    QLabel* title = plainLabel(QStringLiteral("Couldn\u2019t Refresh"), panel);
    title->setFont(scaled(font(), 1.4, QFont::DemiBold));
    HeadingAccessible::markHeading(title);
    column->addWidget(title, 0, Qt::AlignHCenter);

    // Filled by redraw with the refresh error's description.
    m_errorText = plainLabel(QString(), panel);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignHCenter);
    m_errorText->setMaximumWidth(440);
    // Selectable, so the error text can be copied.
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tintText(m_errorText, Tint::secondary);
    // The text takes the whole width up to its maximum, centred, and gets the height its wrapped
    // lines need at that width: a row lays it out at its real width, where the column alone would
    // measure it at the column's width (or, aligned, at a preferred width of its own) and cut it.
    auto* errorRow = new QHBoxLayout;
    errorRow->addWidget(m_errorText);
    column->addLayout(errorRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    QPushButton* openSettings = button(QStringLiteral("Open Settings"), panel, false);
    openSettings->setObjectName(QStringLiteral("errorOpenSettings"));
    // Retry is the panel's prominent button; Open Settings is not.
    QPushButton* retry = button(QStringLiteral("Retry"), panel, true);
    retry->setObjectName(QStringLiteral("errorRetry"));
    connect(openSettings, &QPushButton::clicked, this, &DashboardView::showSettings);
    connect(retry, &QPushButton::clicked, this, &DashboardView::refresh);
    buttons->addStretch(1);
    buttons->addWidget(openSettings);
    buttons->addWidget(retry);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    return panel;
}

QWidget* DashboardView::buildEmptyPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("emptyPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(16);
    column->addStretch(1);

    auto* symbol = new QLabel(panel);
    symbol->setObjectName(QStringLiteral("emptySymbol"));
    tintSymbol(symbol, {QStringLiteral("doc.text.magnifyingglass"), Tint::secondary}, 44);
    symbol->setAccessibleName(QStringLiteral("No Status Pages"));
    column->addWidget(symbol, 0, Qt::AlignHCenter);

    QLabel* title = plainLabel(QStringLiteral("No Status Pages"), panel);
    title->setFont(scaled(font(), 1.4, QFont::DemiBold));
    HeadingAccessible::markHeading(title);
    column->addWidget(title, 0, Qt::AlignHCenter);

    QLabel* text = plainLabel(QStringLiteral("Add your Orvanta API key in Settings to get started."), panel);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    tintText(text, Tint::secondary);
    column->addWidget(text, 0, Qt::AlignHCenter);

    QPushButton* openSettings = button(QStringLiteral("Open Settings"), panel, true);
    openSettings->setObjectName(QStringLiteral("emptyOpenSettings"));
    connect(openSettings, &QPushButton::clicked, this, &DashboardView::showSettings);
    column->addWidget(openSettings, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return panel;
}

QWidget* DashboardView::buildListPage()
{
    m_listPage = new QWidget;
    auto* layout = new QVBoxLayout(m_listPage);
    layout->setContentsMargins(0, 0, 0, 0);

    // RowListView reports an opened row through rowOpened, which onRowOpened turns into a page
    // selection.
    m_list = new RowListView(m_listPage);
    m_list->setObjectName(QStringLiteral("pageList"));
    m_list->setAccessibleName(DashboardListDelegate::headerText());
    m_list->setItemDelegate(new DashboardListDelegate(m_list));
    m_listModel = new DashboardListModel(m_list);
    m_list->setModel(m_listModel);
    // Viewport resizes make the summary row re-measure; list page resizes, filtered at the end of
    // this function, move the toast.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &RowListView::rowOpened, this, &DashboardView::onRowOpened);
    layout->addWidget(m_list);

    // The toast is a child of the list page but not in its layout, so it floats over the list and
    // positionToast places it by hand.
    m_toast = new QFrame(m_listPage);
    m_toast->setObjectName(QStringLiteral("refreshToast"));
    m_toast->setAttribute(Qt::WA_StyledBackground);
    restyleToast();
    auto* shadow = new QGraphicsDropShadowEffect(m_toast);
    // Black at 26 of 255 alpha, a faint shadow.
    shadow->setColor(QColor(0, 0, 0, 26));
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    m_toast->setGraphicsEffect(shadow);
    auto* toastRow = new QHBoxLayout(m_toast);
    toastRow->setContentsMargins(12, 8, 12, 8);
    toastRow->setSpacing(6);
    const QFont caption = scaled(font(), 0.85);
    auto* toastSymbol = new QLabel(m_toast);
    toastSymbol->setObjectName(QStringLiteral("toastSymbol"));
    toastSymbol->setAccessibleName(QStringLiteral("Warning"));
    tintSymbol(toastSymbol, {QStringLiteral("exclamationmark.triangle.fill"), Tint::orange},
               QFontMetrics(caption).height());
    QLabel* toastText = plainLabel(QStringLiteral("Refresh failed. Data may be stale."), m_toast);
    toastText->setFont(caption);
    auto* retry = new QToolButton(m_toast);
    retry->setObjectName(QStringLiteral("toastRetry"));
    retry->setText(QStringLiteral("Retry"));
    retry->setFont(caption);
    connect(retry, &QToolButton::clicked, this, &DashboardView::refresh);
    toastRow->addWidget(toastSymbol);
    toastRow->addWidget(toastText);
    toastRow->addStretch(1);
    toastRow->addWidget(retry);
    // Hidden until redraw shows it, which it does only for a failed refresh while pages are
    // listed.
    m_toast->hide();
    m_listPage->installEventFilter(this);
    return m_listPage;
}

void DashboardView::refresh()
{
    if (m_appState)
        m_appState->refreshNow();
}

void DashboardView::showSettings()
{
    // Only one settings sheet at a time: a second request brings the open sheet to the front.
    if (m_settings) {
        m_settings->raise();
        m_settings->activateWindow();
        return;
    }
    if (!m_appState)
        return;
    // Keys typed in the sheet are checked and stored by this window's state, the one that uses them.
    m_settings = SettingsView::present(m_appState, this);
    // Closing the sheet refreshes, so data is read with whatever key the sheet left stored.
    connect(m_settings, &SettingsView::closed, this, &DashboardView::refresh);
    // The sheet's controller finishes a verification or deletion the user started even after
    // "Done": a key stored or deleted that late needs one more refresh, since the one on closing
    // ran without it or with the old one, and a deletion always drops what was read with the old
    // key.
    SettingsController* controller = m_settings->controller();
    connect(controller, &SettingsController::keyStoredAfterClose, this, &DashboardView::refresh);
    connect(controller, &SettingsController::keyDeletedAfterClose, this, &DashboardView::refresh);
    // A deleted key clears what the state read with it at once, without waiting for a refresh.
    connect(controller, &SettingsController::apiKeyDeleted, this, [this] {
        if (m_appState)
            m_appState->clearData();
    });
}

void DashboardView::chooseRefreshInterval(int seconds)
{
    if (!m_appState)
        return;
    // Clamped to at least 30 seconds, the shortest choice, then polling is started again with that
    // interval.
    m_appState->setRefreshInterval(qMax(seconds, 30));
    m_appState->startPolling();
}

void DashboardView::selectPage(const QString& pageId)
{
    // The id stays set even while the page is missing from the snapshot; a later syncNavigation
    // opens the page once a snapshot holds it.
    m_selectedPageId = pageId;
    if (m_appState)
        syncNavigation(DashboardSnapshot::of(*m_appState));
}

void DashboardView::openStatusPage(const QVariant& object)
{
    // Only a string id opens a page; any other value is ignored.
    if (object.typeId() == QMetaType::QString)
        selectPage(object.toString());
}

void DashboardView::goBack()
{
    m_navigation->back();
}

void DashboardView::scheduleRedraw()
{
    // One redraw per turn of the event loop, after the state has stored all of its changes.
    if (m_redrawPending)
        return;
    // Several changed signals in one turn produce a single redraw.
    m_redrawPending = true;
    QMetaObject::invokeMethod(this, [this] { redraw(); }, Qt::QueuedConnection);
}

void DashboardView::redraw()
{
    // Cleared first, so a change made during this redraw schedules another one.
    m_redrawPending = false;
    const DashboardSnapshot snapshot = m_appState ? DashboardSnapshot::of(*m_appState) : DashboardSnapshot{};

    m_content = contentFor(snapshot);
    // The stack's panels were added in Content's order, so the enum value is the panel's index.
    m_contentStack->setCurrentIndex(int(m_content));
    // An empty text when there is no error.
    setPlainText(m_errorText, snapshot.refreshError.value_or(QString()));
    if (m_content == Content::list)
        redrawList(snapshot);
    // The toast appears only over the list; with no pages, the error panel already says what went
    // wrong.
    m_toast->setVisible(m_content == Content::list && snapshot.refreshError.has_value());
    positionToast();
    // Refresh Now stays off while a refresh is loading.
    m_refreshAction->setEnabled(!snapshot.isLoading);
    redrawRefreshStatus();
    syncNavigation(snapshot);
}

void DashboardView::redrawList(const DashboardSnapshot& snapshot)
{
    const DashboardOperationalSummary::Figures figures = DashboardOperationalSummary::figures(snapshot);
    // Nothing is redrawn when neither the pages nor the figures changed since the last draw, which
    // keeps the summary widget and the list's place.
    if (m_drawnList && m_drawnList->first == snapshot.statusPages && m_drawnList->second == figures)
        return;
    // The summary widget is rebuilt only for new figures; when only the pages change, the widget
    // is kept.
    const bool figuresChanged = !m_drawnList || m_drawnList->second != figures;
    m_drawnList = std::make_pair(snapshot.statusPages, figures);

    // The model matches the pages by id, so the list keeps its place and the open page's mark.
    QList<DashboardListDelegate::Row> rows;
    // Room for the summary and the header plus one row per page.
    rows.reserve(snapshot.statusPages.size() + 2);
    // The summary's accessible text is the headline, a comma, then the details line, as in "All
    // systems operational, 2 Status Pages · No active incidents".
    rows << DashboardListDelegate::summaryRow(DashboardOperationalSummary::headline(figures) + QStringLiteral(", ")
                                              + DashboardOperationalSummary::detailsLine(figures));
    rows << DashboardListDelegate::headerRow();
    for (const StatusPage& page : snapshot.statusPages)
        rows << DashboardListDelegate::pageRow(page);
    m_listModel->setItems(rows);

    // The summary is the list's one widget: a wrapping text over the first row. A screen reader
    // reads that row from the model's Qt::AccessibleTextRole (the same summary text), not the widget.
    if (figuresChanged || !m_list->indexWidget(m_listModel->index(0))) {
        auto* summary = new DashboardOperationalSummary(figures);
        summary->setObjectName(QStringLiteral("summary"));
        // The view takes ownership of the widget and deletes any widget placed earlier at that
        // index.
        m_list->setIndexWidget(m_listModel->index(0), summary);
        // Row 0 is measured again now that its widget exists.
        fitSummaryHeight();
    }
    // The open page's row stays marked, also when the list was drawn after the page opened.
    if (m_detailView)
        markSelectedPage(m_detailView->page().id);
}

void DashboardView::redrawRefreshStatus()
{
    // Takes a snapshot of its own because the clock calls it between redraws.
    const DashboardSnapshot snapshot = m_appState ? DashboardSnapshot::of(*m_appState) : DashboardSnapshot{};
    const RefreshStatus status = refreshStatus(snapshot, m_currentTime);
    m_statusSpinner->setVisible(status.kind == RefreshStatus::Kind::refreshing);
    m_statusSymbol->setVisible(status.showsWarning);
    if (status.showsWarning)
        m_statusSymbol->setPixmap(symbolPixmap({QStringLiteral("exclamationmark.triangle.fill"), Tint::orange},
                                               m_statusText->fontMetrics().height(), this));
    m_statusText->setVisible(status.kind != RefreshStatus::Kind::hidden);
    setPlainText(m_statusText, status.text);
    // The colour is set on every call, since a failure changes the tint from secondary to primary.
    setTextColour(m_statusText, tintColor(status.textTint, this));
}

void DashboardView::positionToast()
{
    if (!m_toast->isVisible())
        return;
    const int margin = 16;
    // Capped at the page's size less 16 px on each side, so in a small window the toast shrinks
    // instead of running off the page.
    const QSize size = m_toast->sizeHint().boundedTo(m_listPage->size() - QSize(2 * margin, 2 * margin));
    // At the trailing bottom corner: the left one in a right-to-left layout.
    const QRect trailing(m_listPage->width() - margin - size.width(), m_listPage->height() - margin - size.height(),
                         size.width(), size.height());
    // visualRect mirrors the rectangle in a right-to-left layout.
    m_toast->setGeometry(QStyle::visualRect(layoutDirection(), m_listPage->rect(), trailing));
    // Kept above the list, its sibling in the list page.
    m_toast->raise();
}

void DashboardView::syncNavigation(const DashboardSnapshot& snapshot)
{
    // Looks the selected id up in the new snapshot; a page missing from it leaves selected null.
    const StatusPage* selected = nullptr;
    if (m_selectedPageId) {
        for (const StatusPage& page : snapshot.statusPages) {
            if (page.id == *m_selectedPageId) {
                selected = &page;
                break;
            }
        }
    }
    // A screen for a vanished page or for a different page is popped; for a different page the
    // code below relies on onPopped having cleared m_detailView, or it would reuse the old screen.
    if (m_detailView && (!selected || m_detailView->page().id != selected->id))
        m_navigation->pop(m_detailView);
    if (!selected)
        return;
    if (m_detailView) {
        // The same page stays open and is updated in place with the fresh data.
        m_detailView->setPage(*selected);
        return;
    }
    m_detailView = new StatusPageDetailView(*selected, m_appState);
    m_navigation->push(m_detailView);
    // The open page's row stays marked for when the user comes back to the list.
    markSelectedPage(selected->id);
}

void DashboardView::onPopped(QWidget* screen)
{
    // Pops of other screens leave the selection alone.
    if (screen != m_detailView)
        return;
    // Going back, or the page leaving the account, ends the selection; a pop that makes way for
    // another page keeps the new one.
    if (m_selectedPageId == m_detailView->page().id)
        m_selectedPageId.reset();
    // Cleared here, so the next syncNavigation for a selection pushes a fresh screen.
    m_detailView = nullptr;
    m_list->clearSelection();
}

void DashboardView::onRowOpened(const QModelIndex& index)
{
    // Indexes from any other model are ignored.
    if (!index.isValid() || index.model() != m_listModel)
        return;
    const DashboardListDelegate::Row& row = m_listModel->itemAt(index.row());
    // Only page rows open; the model's flags already keep the summary and header from becoming
    // current.
    if (row.kind == DashboardListDelegate::Row::Kind::page)
        selectPage(row.page.id);
}

void DashboardView::showBackAction()
{
    // Depth 1 is the dashboard screen on its own.
    const bool shown = m_navigation->depth() > 1;
    // Back pressed from the keyboard on its own button, which goes now: the focus goes back into
    // the screen that shows, where it was before the screen above opened, rather than on to the
    // toolbar's next button.
    if (!shown) {
        QWidget* backButton = nullptr;
        // Finds the tool button the toolbar made for the action; if there are several, the last
        // one found is used.
        for (QObject* object : m_backAction->associatedObjects()) {
            if (auto* button = qobject_cast<QToolButton*>(object))
                backButton = button;
        }
        QWidget* below = m_navigation->top()->focusWidget();
        // The focus goes back only to a widget that is visible and enabled.
        if (backButton && backButton->hasFocus() && below && below->isVisible() && below->isEnabled())
            below->setFocus(Qt::OtherFocusReason);
    }
    m_backAction->setVisible(shown);
}

void DashboardView::markSelectedPage(const std::optional<QString>& pageId)
{
    // A page that is not in the list clears the selection instead.
    const int row = pageId ? m_listModel->rowOfPage(*pageId) : -1;
    if (row < 0) {
        m_list->clearSelection();
        return;
    }
    const QModelIndex index = m_listModel->index(row);
    // ClearAndSelect moves the current row and leaves that row as the only one selected.
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void DashboardView::showTitle(const QString& title)
{
    // The screens' titles are window titles already (a page's name with its "[*]" kept); the
    // heading shows them as the window does.
    setWindowTitle(title);
    // The heading shows the window title as WindowTitle renders it, cut to fit 16 px less than the
    // label's cap.
    const QString text = WindowTitle::shownText(title);
    m_title->setText(MarqueeText::shownText(text, m_title->fontMetrics(), m_title->maximumWidth() - 16));
}

void DashboardView::fitSummaryHeight()
{
    // The summary's details wrap, so its height follows the list's width: the delegate asks the
    // summary for it, and the list lays its rows out again.
    if (m_listModel->rowCount() > 0)
        Q_EMIT m_list->itemDelegate()->sizeHintChanged(m_listModel->index(0));
}

void DashboardView::tickClock()
{
    // Only the time moves; the status is drawn from a fresh snapshot against it.
    m_currentTime = Clock::now();
    redrawRefreshStatus();
}

void DashboardView::tintText(QLabel* label, Tint tint)
{
    // Registered so changeEvent can colour it again after a switch of palette.
    m_tintedTexts.append({label, tint});
    setTextColour(label, tintColor(tint, this));
}

void DashboardView::tintSymbol(QLabel* label, const SymbolStyle& style, int size)
{
    // Keeps the style with its size, so the pixmap can be redrawn at the same size.
    m_tintedSymbols.append({label, {style, size}});
    label->setPixmap(symbolPixmap(style, size, this));
}

void DashboardView::restyleToast()
{
    // The style sheet takes its colours from the palette when it is set, and keeps its subtree
    // out of later palette changes: it is set anew after each.
    m_toast->setStyleSheet(QString());
    m_toast->setStyleSheet(QStringLiteral("#refreshToast { background: palette(window); border: 1px solid "
                                          "palette(midlight); border-radius: 8px; }"));
}

void DashboardView::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Swaps Back's chevron for the one that points the new way when the layout direction changes.
    if (event->type() == QEvent::LayoutDirectionChange && m_backAction)
        m_backAction->setIcon(symbolIcon(backSymbol(layoutDirection())));
    // Everything below runs only for palette and style changes.
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange)
        return;
    // Colours set on a text stay as set; after a switch between light and dark they are set anew.
    for (const auto& [label, tint] : std::as_const(m_tintedTexts)) {
        if (label)
            setTextColour(label, tintColor(tint, this));
    }
    for (const auto& [label, symbol] : std::as_const(m_tintedSymbols)) {
        if (label)
            label->setPixmap(symbolPixmap(symbol.first, symbol.second, this));
    }
    // These guards are there because changeEvent can arrive before the toolbar or the list page
    // are built.
    if (m_statusText)
        redrawRefreshStatus();
    // On a later turn: the palette change is still on its way through the window's widgets.
    if (m_toast)
        QMetaObject::invokeMethod(this, &DashboardView::restyleToast, Qt::QueuedConnection);
}

bool DashboardView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_listPage) {
            // The list page was resized, so the toast moves to its new corner.
            positionToast();
        } else if (watched == m_list->viewport()) {
            // The viewport was resized, so the summary row is measured again at the new width.
            fitSummaryHeight();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
