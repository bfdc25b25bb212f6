#include "StatusPageIncidentsView.h"

#include "Badge.h"
#include "CreateIncidentView.h"
#include "IncidentDetailView.h"
#include "IncidentLook.h"
#include "ListStatePanel.h"
#include "MarqueeText.h"
#include "NavigationStack.h"
#include "StatusDot.h"
#include "SymbolIcon.h"
#include "TabRefresh.h"
#include "SystemColor.h"
#include "TextStyle.h"
#include "Tint.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString createdDateText(const Incident& incident)
{
    return QLocale().toString(incident.createdAt.toLocalTime().date(), QLocale::ShortFormat);
}

} // namespace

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

QString StatusPageIncidentsView::rowAccessibleText(const Incident& incident)
{
    QStringList parts{incident.title, incidentStatusLabel(incident.status)};
    if (incident.severityName)
        parts << QStringLiteral("Severity ") + severityLabel(*incident.severityName);
    parts << createdDateText(incident);
    return parts.join(QStringLiteral(", "));
}

StatusPageIncidentsView::StatusPageIncidentsView(const QString& pageID, StatusPageAPI* api, QWidget* parent)
    : QWidget(parent)
    , m_pageID(pageID)
    , m_api(api)
{
    // The plus button opens the new-incident sheet over the tab's window; what it creates goes first
    // in the list. Tests put an opener of their own in its place.
    m_openCreateIncident = [](StatusPageIncidentsView* tab) {
        auto* sheet = CreateIncidentView::present(tab->pageID(), tab->api(), tab);
        connect(sheet, &CreateIncidentView::incidentCreated, tab, &StatusPageIncidentsView::incidentCreated);
    };
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("incidentsToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    m_refreshAction = (new TabRefresh(this, [this] { refresh(); }))->action();
    toolbar->addAction(m_refreshAction);
    m_newIncidentAction = toolbar->addAction(SymbolIcon::icon(QStringLiteral("plus")), QStringLiteral("New Incident"),
                                             this, &StatusPageIncidentsView::newIncident);
    m_newIncidentAction->setObjectName(QStringLiteral("newIncident"));
    m_newIncidentAction->setToolTip(QStringLiteral("New Incident"));
    for (QAction* action : {m_refreshAction, m_newIncidentAction}) {
        if (QWidget* button = toolbar->widgetForAction(action))
            button->setAccessibleName(action->text());
    }

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("incidentList"));
    m_list->setAccessibleName(QStringLiteral("Incidents"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_list, &QListWidget::itemClicked, this, &StatusPageIncidentsView::onItemChosen);
    connect(m_list, &QListWidget::itemActivated, this, &StatusPageIncidentsView::onItemChosen);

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
    render();
}

void StatusPageIncidentsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ensureViewModel()->loadIncidents();
}

StatusPageIncidentsViewModel* StatusPageIncidentsView::ensureViewModel()
{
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
        rebuildRows();
        m_panel->showContent();
        break;
    }
}

void StatusPageIncidentsView::rebuildRows()
{
    const QList<Incident>& incidents = m_viewModel->incidents();
    if (m_shownIncidents == incidents && m_list->count() == incidents.size())
        return;
    m_shownIncidents = incidents;
    m_list->clear();
    for (const Incident& incident : incidents) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, incident.id);
        item->setData(Qt::AccessibleTextRole, rowAccessibleText(incident));
        QWidget* row = incidentRow(incident);
        // No width of its own: the row takes the list's width and its title gives way.
        item->setSizeHint(QSize(0, row->sizeHint().height()));
        m_list->setItemWidget(item, row);
    }
}

QWidget* StatusPageIncidentsView::incidentRow(const Incident& incident)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("incidentRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 4, 8, 4);
    h->setSpacing(12);

    const QColor statusColour = tintColor(incidentStatusColor(incident.status), row);
    auto* dot = new StatusDot(10, row);
    dot->setObjectName(QStringLiteral("statusDot"));
    dot->setColour(statusColour);
    dot->setAccessibleName(incidentStatusLabel(incident.status));
    h->addWidget(dot, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* title = new MarqueeText(incident.title, 22, row);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(textStyleFont(TextStyle::headline));
    column->addWidget(title);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    if (incident.severityName) {
        auto* severity = new Badge(row);
        severity->setObjectName(QStringLiteral("severityBadge"));
        severity->setBadge(severityLabel(*incident.severityName), tintColor(severityColor(*incident.severityName), row),
                           0.2, 6, 2, 4, TextStyle::caption2, true);
        line->addWidget(severity, 0, Qt::AlignVCenter);
    }
    auto* date = new QLabel(createdDateText(incident), row);
    date->setObjectName(QStringLiteral("createdDate"));
    date->setTextFormat(Qt::PlainText);
    date->setFont(textStyleFont(TextStyle::caption));
    setTextColour(date, SystemColor::secondary());
    line->addWidget(date, 0, Qt::AlignVCenter);
    line->addStretch(1);
    column->addLayout(line);
    h->addLayout(column, 1);

    auto* status = new Badge(row);
    status->setObjectName(QStringLiteral("statusBadge"));
    status->setBadge(incidentStatusLabel(incident.status), statusColour, 0.15, 8, 4, 6, TextStyle::caption);
    h->addWidget(status, 0, Qt::AlignVCenter);
    return row;
}

void StatusPageIncidentsView::onItemChosen(QListWidgetItem* item)
{
    if (!item || !m_viewModel)
        return;
    const int row = m_list->row(item);
    const QList<Incident>& incidents = m_viewModel->incidents();
    if (row < 0 || row >= incidents.size() || incidents.at(row).id != item->data(Qt::UserRole).toString())
        return;
    selectIncident(incidents.at(row));
}

void StatusPageIncidentsView::selectIncident(const Incident& incident)
{
    if (m_presentedView)
        return; // one incident screen at a time
    QPointer<StatusPageIncidentsView> tab(this);
    auto* screen = new IncidentDetailView(incident, m_api, [tab](const Incident& updated) {
        if (tab)
            tab->incidentUpdated(updated);
    });
    screen->setOnDeleted([tab](const QString& id) {
        if (tab)
            tab->incidentDeleted(id);
    });
    m_presentedIncident = incident;
    m_presentedView = screen;
    if (NavigationStack* stack = NavigationStack::of(this)) {
        connect(stack, &NavigationStack::popped, this, &StatusPageIncidentsView::onScreenPopped, Qt::UniqueConnection);
        stack->push(screen);
    } else {
        // Outside a navigation stack the screen is a window of its own.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        connect(screen, &QObject::destroyed, this, [this, screen] { onScreenPopped(screen); });
        screen->show();
    }
}

void StatusPageIncidentsView::onScreenPopped(QWidget* screen)
{
    if (screen != m_presentedView)
        return;
    m_presentedView = nullptr;
    m_presentedIncident.reset();
}

void StatusPageIncidentsView::incidentUpdated(const Incident& incident)
{
    if (!m_presentedView || !m_presentedIncident || m_presentedIncident->id != incident.id)
        return;
    m_presentedIncident = incident;
    m_presentedView->setIncident(incident);
}

void StatusPageIncidentsView::incidentCreated(const Incident& incident)
{
    ensureViewModel()->insertIncident(incident);
}

void StatusPageIncidentsView::incidentDeleted(const QString& incidentId)
{
    if (m_viewModel)
        m_viewModel->removeIncident(incidentId);
}

void StatusPageIncidentsView::newIncident()
{
    Q_EMIT createIncidentRequested();
    if (m_openCreateIncident)
        m_openCreateIncident(this);
}
