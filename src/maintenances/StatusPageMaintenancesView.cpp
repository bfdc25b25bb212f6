/*
 * Builds the Maintenances tab: a toolbar with refresh and new buttons above a panel that shows
 * loading, an error, an empty message or the rows. The view model holds the windows; its changed
 * signal drives render, which copies them into the row model and picks the panel's state. Opening
 * a row pushes a detail screen onto the enclosing navigation stack. The detail screen and the
 * create sheet report back through callbacks that reach the view model's replace, remove and
 * insert only while this tab still exists.
 */
#include "StatusPageMaintenancesView.h"

#include "TabRefresh.h"

#include "CreateMaintenanceView.h"
#include "ListStatePanel.h"
#include "MaintenanceDetailView.h"
#include "MaintenanceListModel.h"
#include "MaintenanceRowDelegate.h"
#include "NavigationStack.h"
#include "ReadingOrder.h"
#include "RowListView.h"
#include "StatusPageAPI.h"
#include "Tint.h"

#include <QAction>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

ListStatePanel::Texts panelTexts()
{
    ListStatePanel::Texts texts;
    texts.loading = QStringLiteral("Loading Maintenances...");
    texts.emptySymbol = QStringLiteral("calendar.badge.clock");
    texts.emptyTint = Tint::secondary;
    texts.emptyTitle = QStringLiteral("No scheduled maintenances");
    texts.emptyMessage = QStringLiteral("Maintenance windows will appear here.");
    return texts;
}

} // namespace

// The row model and the delegate are made children of the list, and the delegate reads that same
// model, so the two live as long as the list does.
StatusPageMaintenancesView::StatusPageMaintenancesView(const StatusPage& page, StatusPageAPI* api, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_api(api)
    , m_viewModel(new StatusPageMaintenancesViewModel(page.id, api, this))
    , m_list(new RowListView)
    , m_rows(new MaintenanceListModel(m_list))
    , m_delegate(new MaintenanceRowDelegate(m_rows, m_list))
    , m_panel(new ListStatePanel(panelTexts(), m_list, this))
    , m_newButton(new QToolButton(this))
{
    m_list->setObjectName(QStringLiteral("maintenanceList"));
    m_list->setAccessibleName(QStringLiteral("Maintenances"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_delegate);
    // A row opened by click or key is looked up by its row number in the view model's list.
    connect(m_list, &RowListView::rowOpened, this, [this](const QModelIndex& index) { openMaintenance(index.row()); });

    m_newButton->setIcon(symbolIcon(QStringLiteral("plus")));
    m_newButton->setToolTip(QStringLiteral("New Maintenance"));
    m_newButton->setAccessibleName(QStringLiteral("New Maintenance"));
    m_newButton->setAutoRaise(true);
    connect(m_newButton, &QToolButton::clicked, this, &StatusPageMaintenancesView::showCreateSheet);

    // The refresh callback holds a guarded pointer, so a refresh that fires after the view model
    // is gone does nothing.
    auto* refresh = new TabRefresh(this, [model = QPointer(m_viewModel)] {
        if (model)
            model->loadMaintenances();
    });
    connect(m_panel, &ListStatePanel::retryRequested, m_viewModel,
            &StatusPageMaintenancesViewModel::loadMaintenances);
    connect(m_viewModel, &StatusPageMaintenancesViewModel::changed, this, &StatusPageMaintenancesView::render);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 0, 12, 0);
    toolbar->addStretch(1);
    QWidget* refreshButton = refresh->makeButton(this);
    toolbar->addWidget(refreshButton);
    toolbar->addWidget(m_newButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(toolbar);
    layout->addWidget(m_panel, 1);
    // The toolbar's buttons before the list (or the panel in its place), made first.
    ReadingOrder::apply(this);
    // Rendered once now, so the panel shows the model's state before any change arrives.
    render();
}

MaintenanceDetailView* StatusPageMaintenancesView::presentedMaintenance() const
{
    return m_presented;
}

CreateMaintenanceView* StatusPageMaintenancesView::createSheet() const
{
    return m_createSheet;
}

void StatusPageMaintenancesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show the app itself causes reloads, such as the first show or a switch to this tab. A
    // spontaneous show from the window system, like restoring a minimised window, does not.
    if (!event->spontaneous())
        m_viewModel->loadMaintenances();
}

void StatusPageMaintenancesView::render()
{
    // The rows mirror the list model in every state (none behind a panel); matched by id, a reload
    // changes only the rows that differ, so the list keeps its place and its selection.
    m_rows->setItems(m_viewModel->maintenances());
    using Content = StatusPageMaintenancesViewModel::Content;
    switch (m_viewModel->content()) {
    case Content::loading:
        m_panel->showLoading();
        return;
    case Content::error:
        // An error state without text still shows the error panel, with an empty message.
        m_panel->showError(m_viewModel->error().value_or(QString()));
        return;
    case Content::empty:
        m_panel->showEmpty();
        return;
    case Content::list:
        break;
    }
    // Only the list state reaches here; each other state returns after showing its own panel.
    m_panel->showContent();
}

void StatusPageMaintenancesView::openMaintenance(int row)
{
    const QList<Maintenance>& list = m_viewModel->maintenances();
    NavigationStack* stack = NavigationStack::of(this);
    // A row outside the list, or a tab with no navigation stack above it, opens nothing.
    if (row < 0 || row >= list.size() || !stack)
        return;
    // A click that also activates the row opens one screen, not two.
    if (m_presented && stack->indexOf(m_presented) >= 0)
        return;

    // The detail screen may outlive this tab, so each callback checks the guarded pointer before
    // touching the view model.
    QPointer<StatusPageMaintenancesView> self(this);
    auto* screen = new MaintenanceDetailView(
        list.at(row), m_page.id, m_api,
        [self](const Maintenance& updated) {
            if (self)
                self->maintenanceUpdated(updated);
        },
        [self](const Maintenance& deleted) {
            if (self)
                self->maintenanceDeleted(deleted);
        });
    m_presented = screen;
    stack->push(screen);
}

void StatusPageMaintenancesView::showCreateSheet()
{
    // While a sheet is recorded, the new button does nothing, so only one create sheet is open at
    // a time.
    if (m_createSheet)
        return;
    QPointer<StatusPageMaintenancesView> self(this);
    m_createSheet = CreateMaintenanceView::present(m_page.id, m_api,
                                                   [self](const Maintenance& created) {
                                                       if (self)
                                                           self->maintenanceCreated(created);
                                                   },
                                                   this);
}

void StatusPageMaintenancesView::maintenanceUpdated(const Maintenance& updated)
{
    // The change goes to the view model, the list's source, rather than to the row model directly.
    m_viewModel->replaceMaintenance(updated);
}

void StatusPageMaintenancesView::maintenanceDeleted(const Maintenance& deleted)
{
    m_viewModel->removeMaintenance(deleted.id);
}

void StatusPageMaintenancesView::maintenanceCreated(const Maintenance& created)
{
    // The created window goes to the view model, like updates and deletions.
    m_viewModel->insertMaintenance(created);
}
