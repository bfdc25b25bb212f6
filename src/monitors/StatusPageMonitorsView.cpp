#include "StatusPageMonitorsView.h"

#include "TabRefresh.h"

#include "Alerts.h"
#include "ListStatePanel.h"
#include "StatusPageAPI.h"
#include "MonitorDetailView.h"
#include "MonitorRowView.h"
#include "NavigationStack.h"

#include <QMessageBox>
#include <QScrollArea>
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
    , m_scroll(new QScrollArea)
    , m_rowsHost(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_rowsHost))
{
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_rowsHost);
    m_scroll->setAccessibleName(QStringLiteral("Monitors"));

    ListStatePanel::Texts texts;
    texts.loading = QStringLiteral("Loading Monitors...");
    texts.emptySymbol = QStringLiteral("antenna.radiowaves.left.and.right");
    texts.emptyTint = Tint::secondary;
    texts.emptyTitle = QStringLiteral("No Monitors");
    texts.emptyMessage = QStringLiteral("No monitors configured for this status page.");
    m_panel = new ListStatePanel(texts, m_scroll, this);

    auto* refresh = new TabRefresh(this, [model = QPointer(m_viewModel)] {
        if (model)
            model->loadMonitors();
    });
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 0, 12, 0);
    toolbar->addStretch(1);
    toolbar->addWidget(refresh->makeButton(this));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(toolbar);
    layout->addWidget(m_panel, 1);

    connect(m_panel, &ListStatePanel::retryRequested, m_viewModel, &StatusPageMonitorsViewModel::loadMonitors);

    connect(m_viewModel, &StatusPageMonitorsViewModel::monitorsChanged, this, &StatusPageMonitorsView::syncRows);
    connect(m_viewModel, &StatusPageMonitorsViewModel::monitorsChanged, this, &StatusPageMonitorsView::renderState);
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

MonitorRowView* StatusPageMonitorsView::makeRow(const Monitor& monitor)
{
    auto* row = new MonitorRowView(monitor, m_api, m_rowsHost);
    // Each action takes the value the row shows at the moment it is pressed.
    connect(row, &MonitorRowView::showDetailsRequested, this, [this, row] { showDetails(row->monitor()); });
    connect(row, &MonitorRowView::pauseResumeRequested, m_viewModel,
            [model = m_viewModel, row] { model->togglePause(row->monitor()); });
    connect(row, &MonitorRowView::checkRequested, m_viewModel,
            [model = m_viewModel, row] { model->runCheck(row->monitor()); });
    return row;
}

void StatusPageMonitorsView::syncRows()
{
    // Rows are matched by id, in order, so a reload keeps each row with its panel and metrics; a
    // repeated id takes the next row of that id. Only rows whose monitor is gone are dropped.
    QHash<QString, QList<MonitorRowView*>> spare;
    for (MonitorRowView* row : std::as_const(m_rows))
        spare[row->monitor().id].append(row);

    QList<MonitorRowView*> rows;
    const QList<Monitor>& monitors = m_viewModel->monitors();
    rows.reserve(monitors.size());
    for (const Monitor& monitor : monitors) {
        auto it = spare.find(monitor.id);
        if (it != spare.end() && !it->isEmpty()) {
            MonitorRowView* row = it->takeFirst();
            row->setMonitor(monitor);
            rows.append(row);
        } else {
            rows.append(makeRow(monitor));
        }
    }
    for (const QList<MonitorRowView*>& unused : std::as_const(spare)) {
        for (MonitorRowView* row : unused)
            delete row;
    }

    if (rows != m_rows) {
        m_rowsHost->setUpdatesEnabled(false);
        for (MonitorRowView* row : std::as_const(rows))
            m_rowsLayout->removeWidget(row);
        for (qsizetype i = 0; i < rows.size(); ++i)
            m_rowsLayout->insertWidget(int(i), rows.at(i));
        m_rowsHost->setUpdatesEnabled(true);
        m_rows = std::move(rows);
    }
    renderBusy();
}

void StatusPageMonitorsView::replaceRow(qsizetype index)
{
    if (index >= 0 && index < m_rows.size())
        m_rows.at(index)->setMonitor(m_viewModel->monitors().at(index));
}

void StatusPageMonitorsView::renderBusy()
{
    const QSet<QString>& busy = m_viewModel->performingActions();
    for (MonitorRowView* row : std::as_const(m_rows))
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
        m_alert->setInformativeText(message);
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
