/*
 * Shows one status page as a tab bar above a single tab view. The bar's indices follow allTabs(),
 * and rawValue gives each tab its label. selectTab swaps the view beneath the bar, building the
 * new one through buildTabView with the page and the state's client. setPage updates the title
 * and, of all the views, only an Overview in place.
 */
#include "StatusPageDetailView.h"

#include "AppStateManager.h"

#include "StatusPageComponentsView.h"
#include "StatusPageIncidentsView.h"
#include "StatusPageMaintenancesView.h"
#include "StatusPageMonitorsView.h"
#include "StatusPageOverviewView.h"
#include "WindowTitle.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

// The order here is the bar's order: index i of the tab bar is allTabs().at(i), both when tabs are
// added and when an index is mapped back to a tab.
QList<StatusPageDetailView::Tab> StatusPageDetailView::allTabs()
{
    return {Tab::overview, Tab::incidents, Tab::monitors, Tab::components, Tab::maintenances};
}

QString StatusPageDetailView::rawValue(Tab tab)
{
    switch (tab) {
    case Tab::overview:
        return QStringLiteral("Overview");
    case Tab::incidents:
        return QStringLiteral("Incidents");
    case Tab::monitors:
        return QStringLiteral("Monitors");
    case Tab::components:
        return QStringLiteral("Components");
    case Tab::maintenances:
        break;
    }
    return QStringLiteral("Maintenances");
}

// Exact match against the labels: "Monitors" gives monitors, while "monitors" or any unknown text
// gives nullopt.
std::optional<StatusPageDetailView::Tab> StatusPageDetailView::tabFromRawValue(QStringView text)
{
    for (Tab tab : allTabs()) {
        if (rawValue(tab) == text)
            return tab;
    }
    return std::nullopt;
}

StatusPageDetailView::StatusPageDetailView(const StatusPage& page, AppStateManager* appState, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_appState(appState)
    , m_tabBar(new QTabBar(this))
    , m_layout(new QVBoxLayout(this))
{
    WindowTitle::set(this, page.name);

    m_tabBar->setObjectName(QStringLiteral("tabBar"));
    m_tabBar->setAccessibleName(QStringLiteral("View"));
    m_tabBar->setDocumentMode(true);
    m_tabBar->setExpanding(true);
    m_tabBar->setDrawBase(false);
    // Adding the first tab makes index 0 current and fires currentChanged, which reaches
    // selectTab(overview) before any view exists. That call returns at once because overview is
    // already the selected tab.
    for (Tab tab : allTabs())
        m_tabBar->addTab(rawValue(tab));
    m_tabBar->setMaximumWidth(560);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        // The bar reports -1 when it has no current tab; such indices are ignored.
        if (index >= 0 && index < allTabs().size())
            selectTab(allTabs().at(index));
    });

    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(12, 12, 12, 12);
    barRow->addStretch(1);
    barRow->addWidget(m_tabBar, 100);
    barRow->addStretch(1);

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addLayout(barRow);
    m_tabView = buildTabView(m_selectedTab);
    m_layout->addWidget(m_tabView, 1);
}

void StatusPageDetailView::setPage(const StatusPage& page)
{
    m_page = page;
    WindowTitle::set(this, page.name);
    if (auto* overview = qobject_cast<StatusPageOverviewView*>(m_tabView.data()))
        overview->setPage(page);
}

void StatusPageDetailView::selectTab(Tab tab)
{
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    {
        // Blocks currentChanged, so setting the bar's index here does not call selectTab again.
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setCurrentIndex(int(allTabs().indexOf(tab)));
    }
    // The old view and its list model go at once, so two list models never coexist. A focus in it
    // (the tab was chosen by a click, which leaves the focus where it was) goes to the tab bar
    // rather than to nothing.
    if (m_tabView && m_tabView->isAncestorOf(window()->focusWidget()))
        m_tabBar->setFocus(Qt::OtherFocusReason);
    // Taken out of the layout before deletion, so the layout keeps no item for a deleted widget.
    if (m_tabView) {
        m_layout->removeWidget(m_tabView);
        delete m_tabView.data();
    }
    m_tabView = buildTabView(tab);
    m_layout->addWidget(m_tabView, 1);
    m_tabView->show(); // now, not on the next turn: the tab's list model exists once it is chosen
    Q_EMIT tabViewChanged(m_tabView);
}

QWidget* StatusPageDetailView::buildTabView(Tab tab)
{
    const QString pageId = m_page.id;
    switch (tab) {
    case Tab::overview:
        return new StatusPageOverviewView(m_page, m_appState, this);
    case Tab::incidents:
        // Without an application state the list tabs get a null client.
        return new StatusPageIncidentsView(pageId, m_appState ? m_appState->client() : nullptr, this);
    case Tab::monitors:
        return new StatusPageMonitorsView(m_page, m_appState ? m_appState->client() : nullptr, this);
    case Tab::components:
        return new StatusPageComponentsView(m_page, m_appState ? m_appState->client() : nullptr, this);
    case Tab::maintenances:
        break;
    }
    return new StatusPageMaintenancesView(m_page, m_appState ? m_appState->client() : nullptr, this);
}
