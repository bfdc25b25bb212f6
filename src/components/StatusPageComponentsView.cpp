/*
 * Builds the Components tab and keeps it in step with its view model. The view model loads
 * components and groups. Each change is rebuilt into sections and rows for the keyed list model,
 * and the model's loading, error and empty states choose what the state panel shows. Choosing a
 * component row pushes a ComponentDetailView onto the enclosing navigation stack, and that
 * screen's reports come back through componentUpdated and componentDeleted into the view model.
 * Only one detail screen is tracked at a time, and the record is cleared when the stack pops it.
 */
#include "StatusPageComponentsView.h"

#include "Alerts.h"
#include "ComponentDetailView.h"
#include "ComponentListModel.h"
#include "ComponentRowDelegate.h"
#include "ComponentSection.h"
#include "ListStatePanel.h"
#include "NavigationStack.h"
#include "ReadingOrder.h"
#include "RowListView.h"
#include "SymbolIcon.h"
#include "TabRefresh.h"
#include "Tint.h"

#include <QAction>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The loading text and the empty-state symbol, title and message of the state panel.
ListStatePanel::Texts panelTexts()
{
    ListStatePanel::Texts texts;
    texts.loading = QStringLiteral("Loading Components...");
    texts.emptySymbol = QStringLiteral("square.grid.2x2");
    texts.emptyTint = Tint::secondary;
    texts.emptyTitle = QStringLiteral("No Components");
    texts.emptyMessage = QStringLiteral("This status page has no components yet.");
    return texts;
}

} // namespace

StatusPageComponentsView::StatusPageComponentsView(const StatusPage& page, StatusPageAPI* api, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_api(api)
    , m_viewModel(new StatusPageComponentsViewModel(page.id, api, this))
    , m_listModel(new ComponentListModel(this))
    , m_list(new RowListView)
{
    m_list->setObjectName(QStringLiteral("componentList"));
    m_list->setAccessibleName(QStringLiteral("Components"));
    // The delegate is parented to the list, so it lives exactly as long as the list.
    m_list->setItemDelegate(new ComponentRowDelegate(m_list));
    m_list->setModel(m_listModel);
    connect(m_list, &RowListView::rowOpened, this, &StatusPageComponentsView::chooseRow);

    // The list sits inset on its own background, so headers and rows do not touch the edges.
    auto* listArea = new QWidget;
    listArea->setBackgroundRole(QPalette::Base);
    listArea->setAutoFillBackground(true);
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(8, 0, 8, 0);
    listLayout->addWidget(m_list);
    m_panel = new ListStatePanel(panelTexts(), listArea, this);
    // The panel's retry goes straight to a fresh load; the states that follow come back through
    // the signals connected below.
    connect(m_panel, &ListStatePanel::retryRequested, m_viewModel, &StatusPageComponentsViewModel::loadComponents);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("componentsToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    // The refresh action holds the view model only through a QPointer, so a refresh after the
    // model is gone does nothing.
    auto* refresh = new TabRefresh(this, [model = QPointer(m_viewModel)] {
        if (model)
            model->loadComponents();
    });
    toolbar->addWidget(refresh->makeButton(toolbar));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_panel, 1);
    // The toolbar's button before the list, made first.
    ReadingOrder::apply(this);

    // Sections need both components and groups, so a change to either list rebuilds the whole
    // list.
    connect(m_viewModel, &StatusPageComponentsViewModel::componentsChanged, this, &StatusPageComponentsView::rebuildList);
    connect(m_viewModel, &StatusPageComponentsViewModel::componentGroupsChanged, this,
            &StatusPageComponentsView::rebuildList);
    connect(m_viewModel, &StatusPageComponentsViewModel::isLoadingChanged, this, &StatusPageComponentsView::updateContent);
    connect(m_viewModel, &StatusPageComponentsViewModel::errorMessageChanged, this,
            &StatusPageComponentsView::updateContent);
    connect(m_viewModel, &StatusPageComponentsViewModel::showErrorAlertChanged, this,
            &StatusPageComponentsView::syncErrorAlert);
    updateContent();
}

void StatusPageComponentsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the tab comes into view (also back from a component's detail view), not when
    // the window is merely restored.
    if (!event->spontaneous())
        m_viewModel->loadComponents();
}

void StatusPageComponentsView::rebuildList()
{
    // The model matches the rows by key, so the list keeps its scroll position and selection.
    m_listModel->setItems(
        ComponentSection::rows(ComponentSection::build(m_viewModel->components(), m_viewModel->componentGroups())));
    // The panel is updated after the rows are set, because whether it shows the list or the empty
    // state depends on the new content.
    updateContent();
}

void StatusPageComponentsView::updateContent()
{
    switch (m_viewModel->content()) {
    case StatusPageComponentsViewModel::Content::loading:
        m_panel->showLoading();
        break;
    case StatusPageComponentsViewModel::Content::error:
        m_panel->showError(m_viewModel->errorMessage().value_or(QStringLiteral("Could not load components.")));
        break;
    case StatusPageComponentsViewModel::Content::empty:
        m_panel->showEmpty();
        break;
    case StatusPageComponentsViewModel::Content::list:
        m_panel->showContent();
        break;
    }
}

void StatusPageComponentsView::syncErrorAlert(bool show)
{
    // The panel is updated first, so it shows the current state even when no alert is opened or
    // closed.
    updateContent();
    if (!show) {
        // A new load hides the alert at once.
        if (m_alert) {
            // The pointer is cleared and the alert disconnected from this view before it closes.
            // That way its finished handler does not run and call dismissErrorAlert for an alert
            // the model has already hidden.
            QMessageBox* alert = m_alert;
            m_alert = nullptr;
            alert->disconnect(this);
            alert->close();
        }
        return;
    }
    // An alert that is already open stays as it is; only one is shown at a time.
    if (m_alert)
        return;
    m_alert = Alerts::showError(
        this, m_viewModel->errorMessage().value_or(QStringLiteral("An unknown error occurred.")));
    const QPointer<StatusPageComponentsViewModel> model = m_viewModel;
    // Closing the alert clears the pointer, so the next error can open a new one, and tells the
    // model, if it still exists, that the alert was dismissed.
    connect(m_alert, &QMessageBox::finished, this, [this, model] {
        m_alert = nullptr;
        if (model)
            model->dismissErrorAlert();
    });
}

void StatusPageComponentsView::chooseRow(const QModelIndex& index)
{
    // A header leads nowhere.
    if (!index.isValid() || index.model() != m_listModel || m_listModel->itemAt(index.row()).isHeader)
        return;
    presentComponent(m_listModel->itemAt(index.row()).component);
}

void StatusPageComponentsView::presentComponent(const Component& component)
{
    NavigationStack* stack = NavigationStack::of(this);
    // A double click reports the row twice; one screen is pushed.
    if (!stack || m_detailView)
        return;
    // The reports hold the tab through a QPointer: a save or deletion that finishes after the tab
    // is destroyed is dropped, while one that finishes after the screen was only left still
    // reaches the tab.
    const QPointer<StatusPageComponentsView> tab(this);
    auto* detail = new ComponentDetailView(
        component,
        [tab](const Component& updated) {
            if (tab)
                tab->componentUpdated(updated);
        },
        [tab](const Component& deleted) {
            if (tab)
                tab->componentDeleted(deleted);
        },
        m_page.id, m_api);
    // The tab records which component and which screen are open; onPopped clears both.
    m_presentedComponent = component;
    m_detailView = detail;
    // UniqueConnection keeps repeated pushes from connecting onPopped to the stack more than once.
    connect(stack, &NavigationStack::popped, this, &StatusPageComponentsView::onPopped, Qt::UniqueConnection);
    stack->push(detail);
}

void StatusPageComponentsView::onPopped(QWidget* screen)
{
    if (screen != m_detailView)
        return;
    // Clearing the screen pointer lets the next chosen row push a new detail screen.
    m_detailView = nullptr;
    m_presentedComponent.reset();
}

void StatusPageComponentsView::componentUpdated(const Component& updated)
{
    // Only the screen that is still shown follows the update; one the user left stays gone.
    if (m_detailView)
        m_presentedComponent = updated;
    // The view model takes the update whether or not the screen is still shown, so the list
    // reflects every save that succeeds.
    m_viewModel->replaceComponent(updated);
}

void StatusPageComponentsView::componentDeleted(const Component& deleted)
{
    m_viewModel->removeComponent(deleted);
    // The detail screen closes itself after a deletion, so the tab only forgets the component it
    // had recorded as open.
    m_presentedComponent.reset();
}
