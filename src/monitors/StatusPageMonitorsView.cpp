#include "StatusPageMonitorsView.h"

#include "ReadingOrder.h"
#include "TabRefresh.h"

#include "Alerts.h"
#include "ListStatePanel.h"
#include "StatusPageAPI.h"
#include "MonitorDetailView.h"
#include "MonitorListView.h"
#include "MonitorRowView.h"
#include "NavigationStack.h"

#include <QMessageBox>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

StatusPageMonitorsView::StatusPageMonitorsView(const StatusPage& page, StatusPageAPI* api, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_api(api)
    , m_viewModel(new StatusPageMonitorsViewModel(page.id, api, this))
    , m_list(new MonitorListView([this](const Monitor& monitor, QWidget* parent) { return makeRow(monitor, parent); }))
{
    m_list->setAccessibleName(QStringLiteral("Monitors"));

    ListStatePanel::Texts texts;
    texts.loading = QStringLiteral("Loading Monitors...");
    texts.emptySymbol = QStringLiteral("antenna.radiowaves.left.and.right");
    texts.emptyTint = Tint::secondary;
    texts.emptyTitle = QStringLiteral("No Monitors");
    texts.emptyMessage = QStringLiteral("No monitors configured for this status page.");
    m_panel = new ListStatePanel(texts, m_list, this);

    auto* refresh = new TabRefresh(this, [model = QPointer(m_viewModel)] {
        if (model)
            model->loadMonitors();
    });
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 0, 12, 0);
    toolbar->addStretch(1);
    QToolButton* refreshButton = refresh->makeButton(this);
    toolbar->addWidget(refreshButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(toolbar);
    layout->addWidget(m_panel, 1);
    // The list was made before the button above it: Tab reaches them in the order they show.
    ReadingOrder::apply(this);

    connect(m_panel, &ListStatePanel::retryRequested, m_viewModel, &StatusPageMonitorsViewModel::loadMonitors);

    // The list shows before its rows are placed, so they are built for its real size.
    connect(m_viewModel, &StatusPageMonitorsViewModel::monitorsChanged, this, &StatusPageMonitorsView::renderState);
    connect(m_viewModel, &StatusPageMonitorsViewModel::monitorsChanged, this, &StatusPageMonitorsView::syncRows);
    connect(m_viewModel, &StatusPageMonitorsViewModel::monitorReplaced, this, &StatusPageMonitorsView::replaceRow);
    connect(m_viewModel, &StatusPageMonitorsViewModel::isLoadingChanged, this, &StatusPageMonitorsView::renderState);
    connect(m_viewModel, &StatusPageMonitorsViewModel::errorChanged, this, &StatusPageMonitorsView::renderState);
    connect(m_viewModel, &StatusPageMonitorsViewModel::performingActionsChanged, this,
            &StatusPageMonitorsView::renderBusy);
    connect(m_viewModel, &StatusPageMonitorsViewModel::showErrorAlertChanged, this,
            &StatusPageMonitorsView::renderAlert);
    renderState();
}

void StatusPageMonitorsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the tab is shown, not when the window comes back from the task bar.
    if (!event->spontaneous())
        m_viewModel->loadMonitors();
}

void StatusPageMonitorsView::renderState()
{
    const bool empty = m_viewModel->monitors().isEmpty();
    if (m_viewModel->isLoading() && empty)
        m_panel->showLoading();
    else if (m_viewModel->error() && empty)
        m_panel->showError(*m_viewModel->error());
    else if (empty)
        m_panel->showEmpty();
    else
        m_panel->showContent();
}

QList<MonitorRowView*> StatusPageMonitorsView::rows() const
{
    return m_list->builtRows();
}

MonitorRowView* StatusPageMonitorsView::makeRow(const Monitor& monitor, QWidget* parent)
{
    auto* row = new MonitorRowView(monitor, m_api, parent);
    // Each action takes the value the row shows at the moment it is pressed.
    connect(row, &MonitorRowView::showDetailsRequested, this, [this, row] { showDetails(row->monitor()); });
    connect(row, &MonitorRowView::pauseResumeRequested, m_viewModel,
            [model = m_viewModel, row] { model->togglePause(row->monitor()); });
    connect(row, &MonitorRowView::checkRequested, m_viewModel,
            [model = m_viewModel, row] { model->runCheck(row->monitor()); });
    row->setPerformingAction(m_viewModel->performingActions().contains(monitor.id));
    return row;
}

void StatusPageMonitorsView::syncRows()
{
    m_list->setMonitors(m_viewModel->monitors());
    renderBusy();
}

void StatusPageMonitorsView::replaceRow(qsizetype index)
{
    if (index >= 0 && index < m_viewModel->monitors().size())
        m_list->replaceMonitor(index, m_viewModel->monitors().at(index));
}

void StatusPageMonitorsView::renderBusy()
{
    const QSet<QString>& busy = m_viewModel->performingActions();
    for (MonitorRowView* row : m_list->builtRows())
        row->setPerformingAction(busy.contains(row->monitor().id));
}

void StatusPageMonitorsView::renderAlert()
{
    if (!m_viewModel->showErrorAlert())
        return;
    const QString message = m_viewModel->errorMessage().value_or(QString());
    // Actions on several monitors may fail while the alert is up: the one alert shows the latest
    // failure, so a single "OK" closes it and the model's flag matches what is on screen.
    if (m_alert) {
        Alerts::setMessage(m_alert, message);
        return;
    }
    m_alert = Alerts::showError(this, message);
    QPointer<StatusPageMonitorsViewModel> model(m_viewModel);
    connect(m_alert, &QMessageBox::finished, this, [this, model] {
        m_alert.clear();
        if (model)
            model->dismissErrorAlert();
    });
}

void StatusPageMonitorsView::showDetails(const Monitor& monitor)
{
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack)
        return;
    QPointer<StatusPageMonitorsView> self(this);
    auto* detail = new MonitorDetailView(monitor, m_api, [self](const Monitor& updated) {
        // The detail view's action may end after the tab has gone.
        if (self)
            self->monitorUpdated(updated);
    });
    m_presentedMonitor = monitor;
    m_detailView = detail;
    // Going back, by "Close" or the stack's own back, clears the presented monitor.
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = connect(stack, &NavigationStack::popped, this, [this, detail, watch](QWidget* screen) {
        if (screen != detail)
            return;
        disconnect(*watch);
        if (m_detailView == detail) {
            m_presentedMonitor.reset();
            m_detailView.clear();
        }
    });
    stack->push(detail);
}

void StatusPageMonitorsView::monitorUpdated(const Monitor& updated)
{
    m_viewModel->replaceMonitor(updated);
}
