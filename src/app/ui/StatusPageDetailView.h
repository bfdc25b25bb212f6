#pragma once

#include "StatusPage.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppStateManager;
class QTabBar;
class QVBoxLayout;

// One status page: a bar of five tabs and, below it, the chosen tab's view. Only the chosen tab
// exists: choosing another one drops the shown view together with its list model, so each visit
// of a list tab starts with a new, empty list model that loads afresh.
class StatusPageDetailView : public QWidget
{
    Q_OBJECT

public:
    enum class Tab { overview, incidents, monitors, components, maintenances };

    static QList<Tab> allTabs();
    static QString rawValue(Tab tab);
    static std::optional<Tab> tabFromRawValue(QStringView text);

    StatusPageDetailView(const StatusPage& page, AppStateManager* appState, QWidget* parent = nullptr);

    const StatusPage& page() const { return m_page; }
    // A newer record of the same page: the title and the Overview follow it; a shown list tab
    // keeps its list model.
    void setPage(const StatusPage& page);

    Tab selectedTab() const { return m_selectedTab; }
    void selectTab(Tab tab);

    // The view of the chosen tab.
    QWidget* tabView() const { return m_tabView; }

Q_SIGNALS:
    void tabViewChanged(QWidget* view);

private:
    QWidget* buildTabView(Tab tab);

    StatusPage m_page;
    QPointer<AppStateManager> m_appState;
    Tab m_selectedTab = Tab::overview;
    QTabBar* m_tabBar;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_tabView;
};
