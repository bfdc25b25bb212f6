#pragma once

#include "StatusPage.h"
#include "StatusPageMaintenancesViewModel.h"

#include <QPointer>
#include <QWidget>

class CreateMaintenanceView;
class ListStatePanel;
class MaintenanceDetailView;
class MaintenanceListModel;
class MaintenanceRowDelegate;
class QToolButton;
class RowListView;
class StatusPageAPI;

// The Maintenances tab of a page: the page's windows as rows painted by MaintenanceRowDelegate,
// loaded each time the tab is shown (and on "Refresh" in its context menu, or "Retry"). Rows are
// matched by id across loads, so a reload (F5, coming back from a window's screen) keeps the
// scroll position and the selected row. A row opens the window's screen on the enclosing
// navigation stack; "+" opens the new-maintenance sheet. What those report back patches the list;
// the tab never reloads after an action.
class StatusPageMaintenancesView : public QWidget
{
    Q_OBJECT

public:
    // `api` is not owned and must outlive the tab and the screens it opens.
    StatusPageMaintenancesView(const StatusPage& page, StatusPageAPI* api, QWidget* parent = nullptr);

    const StatusPage& page() const { return m_page; }
    StatusPageMaintenancesViewModel* viewModel() const { return m_viewModel; }
    ListStatePanel* panel() const { return m_panel; }
    RowListView* list() const { return m_list; }
    // The rows the list shows, and what paints them.
    MaintenanceListModel* rowModel() const { return m_rows; }
    MaintenanceRowDelegate* rowDelegate() const { return m_delegate; }
    QToolButton* newMaintenanceButton() const { return m_newButton; }

    // The window's screen this tab pushed last, while it lives.
    MaintenanceDetailView* presentedMaintenance() const;
    // The open new-maintenance sheet, if any.
    CreateMaintenanceView* createSheet() const;

    // Pushes the screen of the window in `row` onto the enclosing navigation stack.
    void openMaintenance(int row);
    void showCreateSheet();

    // The list patches for what a screen or the sheet reports.
    void maintenanceUpdated(const Maintenance& updated);
    // Removes the window's rows. The deleting screen pops itself, so a late deletion never takes
    // another window's screen with it.
    void maintenanceDeleted(const Maintenance& deleted);
    void maintenanceCreated(const Maintenance& created);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    StatusPage m_page;
    QPointer<StatusPageAPI> m_api;
    StatusPageMaintenancesViewModel* m_viewModel;
    RowListView* m_list;
    MaintenanceListModel* m_rows;
    MaintenanceRowDelegate* m_delegate;
    ListStatePanel* m_panel;
    QToolButton* m_newButton;
    QPointer<MaintenanceDetailView> m_presented;
    QPointer<CreateMaintenanceView> m_createSheet;
};
