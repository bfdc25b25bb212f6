/*
 * Builds the Incidents tab: a toolbar with Refresh and New Incident, and a row list inside a
 * ListStatePanel. The view model is made on first need, and each of its changed signals runs
 * render, which picks the panel state through contentFor and copies the incidents into the row
 * model. Opening a row pushes an IncidentDetailView. m_presentedView and m_presentedIncident track
 * it until it is popped or destroyed. Edits from that screen and creations from the sheet come
 * back through the slots below, and only creations and deletions change the view model's list.
 */
#include "StatusPageIncidentsView.h"

#include "CreateIncidentView.h"
#include "IncidentDetailView.h"
#include "IncidentListModel.h"
#include "IncidentRowDelegate.h"
#include "ListStatePanel.h"
#include "NavigationStack.h"
#include "ReadingOrder.h"
#include "RowListView.h"
#include "SymbolIcon.h"
#include "TabRefresh.h"
#include "Tint.h"
#include "ToolBarTabStops.h"

#include <QAction>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

// The order of the tests makes rows win. Loading with rows shows the list, an error with rows
// shows the list, and only an empty list falls through to loading, error or empty, in that order.
StatusPageIncidentsView::Content StatusPageIncidentsView::contentFor(bool isLoading, bool hasError, bool isEmpty)
{
    if (isLoading && isEmpty)
        return Content::loading;
    if (hasError && isEmpty)
        return Content::error;
    if (isEmpty)
        return Content::empty;
    return Content::list;
}

StatusPageIncidentsView::StatusPageIncidentsView(const QString& pageID, StatusPageAPI* api, QWidget* parent)
    : QWidget(parent)
    , m_pageID(pageID)
    , m_api(api)
{
    // The plus button opens the new-incident sheet over the tab's window; what it creates goes first
    // in the list. Tests put an opener of their own in its place.
    m_openCreateIncident = [](StatusPageIncidentsView* tab) {
        // The sheet is parented to the tab, and the tab is the connection's context, so a sheet
        // that outlives the tab delivers nothing.
        auto* sheet = CreateIncidentView::present(tab->pageID(), tab->api(), tab);
        connect(sheet, &CreateIncidentView::incidentCreated, tab, &StatusPageIncidentsView::incidentCreated);
    };
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("incidentsToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The expanding spacer pushes every action after it to the toolbar's right end.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    // Only the refresh action is kept; the TabRefresh object itself is not stored.
    m_refreshAction = (new TabRefresh(this, [this] { refresh(); }))->action();
    toolbar->addAction(m_refreshAction);
    m_newIncidentAction = toolbar->addAction(SymbolIcon::icon(QStringLiteral("plus")), QStringLiteral("New Incident"),
                                             this, &StatusPageIncidentsView::newIncident);
    m_newIncidentAction->setObjectName(QStringLiteral("newIncident"));
    m_newIncidentAction->setToolTip(QStringLiteral("New Incident"));
    // The buttons take their accessible names from the actions' texts; widgetForAction can return
    // null, so it is checked.
    for (QAction* action : {m_refreshAction, m_newIncidentAction}) {
        if (QWidget* button = toolbar->widgetForAction(action))
            button->setAccessibleName(action->text());
    }
    makeToolBarTabStops(toolbar);

    m_list = new RowListView(this);
    m_list->setObjectName(QStringLiteral("incidentList"));
    m_list->setAccessibleName(QStringLiteral("Incidents"));
    // The model and the delegate are both children of the list. The delegate is given the same
    // model that the list shows, as it requires.
    m_rows = new IncidentListModel(m_list);
    m_delegate = new IncidentRowDelegate(m_rows, m_list);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_delegate);
    connect(m_list, &RowListView::rowOpened, this, &StatusPageIncidentsView::onRowOpened);

    ListStatePanel::Texts texts;
    texts.loading = QStringLiteral("Loading Incidents...");
    texts.emptySymbol = QStringLiteral("checkmark.shield");
    texts.emptyTint = Tint::green;
    texts.emptyTitle = QStringLiteral("No Incidents");
    texts.emptyMessage = QStringLiteral("All systems are running smoothly.");
    m_panel = new ListStatePanel(texts, m_list, this);
    m_panel->setObjectName(QStringLiteral("statePanel"));
    connect(m_panel, &ListStatePanel::retryRequested, this, &StatusPageIncidentsView::refresh);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_panel, 1);
    ReadingOrder::apply(this);
    // No view model exists yet at this point, so this first render shows the loading panel.
    render();
}

void StatusPageIncidentsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show that the program makes starts a load; a spontaneous one from the window system,
    // such as restoring a minimised window, does not.
    if (!event->spontaneous())
        ensureViewModel()->loadIncidents();
}

StatusPageIncidentsViewModel* StatusPageIncidentsView::ensureViewModel()
{
    // Made once, with the tab as parent; render is connected only here, so it is never connected
    // twice.
    if (!m_viewModel) {
        m_viewModel = new StatusPageIncidentsViewModel(m_pageID, m_api, this);
        connect(m_viewModel, &StatusPageIncidentsViewModel::changed, this, &StatusPageIncidentsView::render);
    }
    return m_viewModel;
}

void StatusPageIncidentsView::refresh()
{
    ensureViewModel()->loadIncidents();
}

void StatusPageIncidentsView::render()
{
    // Before the first show there is nothing to read, so the tab counts as loading.
    if (!m_viewModel) {
        m_content = Content::loading;
        m_panel->showLoading();
        return;
    }
    const QList<Incident>& incidents = m_viewModel->incidents();
    m_content = contentFor(m_viewModel->isLoading(), m_viewModel->error().has_value(), incidents.isEmpty());
    switch (m_content) {
    case Content::loading:
        m_panel->showLoading();
        break;
    case Content::error:
        m_panel->showError(*m_viewModel->error());
        break;
    case Content::empty:
        m_panel->showEmpty();
        break;
    case Content::list:
        break;
    }
    // The rows mirror the list model in every state (none behind a panel); matched by id, a reload
    // changes only the rows that differ.
    m_rows->setItems(incidents);
    if (m_content == Content::list)
        m_panel->showContent();
}

void StatusPageIncidentsView::onRowOpened(const QModelIndex& index)
{
    // An invalid index, or no view model yet, opens nothing.
    if (!index.isValid() || !m_viewModel)
        return;
    const QList<Incident>& incidents = m_viewModel->incidents();
    const int row = index.row();
    // The rows mirror the list model; a row that no longer matches it opens nothing.
    if (row >= incidents.size() || incidents.at(row).id != index.data(RowKeyRole).toString())
        return;
    selectIncident(incidents.at(row));
}

void StatusPageIncidentsView::selectIncident(const Incident& incident)
{
    if (m_presentedView)
        return; // one incident screen at a time
    // The callbacks hold only a guarded pointer, so an update or deletion that arrives after the
    // tab is gone is dropped.
    QPointer<StatusPageIncidentsView> tab(this);
    auto* screen = new IncidentDetailView(incident, m_api, [tab](const Incident& updated) {
        if (tab)
            tab->incidentUpdated(updated);
    });
    screen->setOnDeleted([tab](const QString& id) {
        if (tab)
            tab->incidentDeleted(id);
    });
    // Both are set before the screen is pushed or shown, so onScreenPopped and incidentUpdated can
    // already match against them.
    m_presentedIncident = incident;
    m_presentedView = screen;
    if (NavigationStack* stack = NavigationStack::of(this)) {
        // UniqueConnection keeps repeated openings on the same stack from stacking duplicate
        // connections to onScreenPopped.
        connect(stack, &NavigationStack::popped, this, &StatusPageIncidentsView::onScreenPopped, Qt::UniqueConnection);
        stack->push(screen);
    } else {
        // Outside a navigation stack the screen is a window of its own.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        // The lambda passes the raw screen pointer so that onScreenPopped can compare it with the
        // one being tracked.
        connect(screen, &QObject::destroyed, this, [this, screen] { onScreenPopped(screen); });
        screen->show();
    }
}

void StatusPageIncidentsView::onScreenPopped(QWidget* screen)
{
    // Pops of other screens on the same stack leave the tracked screen alone.
    if (screen != m_presentedView)
        return;
    m_presentedView = nullptr;
    m_presentedIncident.reset();
}

void StatusPageIncidentsView::incidentUpdated(const Incident& incident)
{
    // Applies only while that incident's own screen is open; the list rows are left as they are.
    if (!m_presentedView || !m_presentedIncident || m_presentedIncident->id != incident.id)
        return;
    m_presentedIncident = incident;
    m_presentedView->setIncident(incident);
}

void StatusPageIncidentsView::incidentCreated(const Incident& incident)
{
    // ensureViewModel lets a creation made before the first show still have a list to go into.
    ensureViewModel()->insertIncident(incident);
}

void StatusPageIncidentsView::incidentDeleted(const QString& incidentId)
{
    // Without a view model there is no list to remove the incident from.
    if (m_viewModel)
        m_viewModel->removeIncident(incidentId);
}

void StatusPageIncidentsView::newIncident()
{
    // The signal goes out even when no opener is set; setCreateIncidentOpener can store an empty
    // function, so the call is checked.
    Q_EMIT createIncidentRequested();
    if (m_openCreateIncident)
        m_openCreateIncident(this);
}
