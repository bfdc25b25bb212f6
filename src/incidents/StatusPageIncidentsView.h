#pragma once

#include "Incident.h"
#include "IncidentDetailView.h"
#include "StatusPageAPI.h"
#include "StatusPageIncidentsViewModel.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class IncidentListModel;
class IncidentRowDelegate;
class ListStatePanel;
class QAction;
class RowListView;

// The Incidents tab of a page. It makes its list model the first time it is shown and loads it
// each time it comes on screen, on "Refresh" (F5) and on "Retry". It shows a loading, error or
// empty panel, or one row per incident (status dot, title, severity badge, creation date, status
// badge), painted by IncidentRowDelegate. Rows are matched by id across loads, so a reload keeps
// the scroll position and the selected incident. Choosing a row (click or Return) pushes that
// incident's screen onto the enclosing navigation stack; the plus button opens the new-incident
// sheet (CreateIncidentView).
//
// The rows are not reloaded after an action: an updated incident goes only to its open screen,
// a created one is put first, and a deleted one leaves the list at once.
class StatusPageIncidentsView : public QWidget
{
    Q_OBJECT

public:
    enum class Content { loading, error, empty, list };

    // Opens the new-incident sheet for `tab`; the sheet hands what it created to
    // `tab->incidentCreated`. By default it presents CreateIncidentView over the tab.
    using CreateIncidentOpener = std::function<void(StatusPageIncidentsView* tab)>;

    // What fills the tab; rows, once there are any, stay through loads and failed loads.
    static Content contentFor(bool isLoading, bool hasError, bool isEmpty);
    // `api` is not owned and must outlive the tab's requests.
    StatusPageIncidentsView(const QString& pageID, StatusPageAPI* api, QWidget* parent = nullptr);

    QString pageID() const { return m_pageID; }
    StatusPageAPI* api() const { return m_api; }
    // Null until the view is first shown.
    StatusPageIncidentsViewModel* viewModel() const { return m_viewModel; }
    Content content() const { return m_content; }
    RowListView* list() const { return m_list; }
    // The rows the list shows, and what paints them.
    IncidentListModel* rowModel() const { return m_rows; }
    IncidentRowDelegate* rowDelegate() const { return m_delegate; }

    // The incident whose screen is pushed, and that screen; none once the user went back.
    const std::optional<Incident>& presentedIncident() const { return m_presentedIncident; }
    IncidentDetailView* presentedView() const { return m_presentedView; }

    void setCreateIncidentOpener(CreateIncidentOpener opener) { m_openCreateIncident = std::move(opener); }

public Q_SLOTS:
    void refresh();
    void selectIncident(const Incident& incident);
    // From the pushed screen: applies only while that same incident's screen is open.
    void incidentUpdated(const Incident& incident);
    // From the new-incident sheet: the incident goes first in the list.
    void incidentCreated(const Incident& incident);
    void incidentDeleted(const QString& incidentId);
    // The plus button.
    void newIncident();

Q_SIGNALS:
    void createIncidentRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    StatusPageIncidentsViewModel* ensureViewModel();
    void render();
    void onRowOpened(const QModelIndex& index);
    void onScreenPopped(QWidget* screen);

    QString m_pageID;
    QPointer<StatusPageAPI> m_api;
    QPointer<StatusPageIncidentsViewModel> m_viewModel;
    Content m_content = Content::loading;
    ListStatePanel* m_panel;
    RowListView* m_list;
    IncidentListModel* m_rows;
    IncidentRowDelegate* m_delegate;
    QAction* m_refreshAction;
    QAction* m_newIncidentAction;
    std::optional<Incident> m_presentedIncident;
    QPointer<IncidentDetailView> m_presentedView;
    CreateIncidentOpener m_openCreateIncident;
};
