#pragma once

#include "Monitor.h"
#include "MonitorDetailView.h"
#include "StatusPage.h"
#include "StatusPageMonitorsViewModel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class ListStatePanel;
class MonitorListView;
class MonitorRowView;
class QMessageBox;
class StatusPageAPI;

// The Monitors tab of a page: one row per monitor of the page, in the service's order, with the
// loading, error and empty states around them. The tab reads its monitors each time it is shown
// (and on F5 or "Retry"); rows are matched to monitors by id, so a reload reuses them and keeps
// their loaded metrics, open panels and the scroll position. Only the rows near the viewport are
// built. Row actions run through the list model; a row's details push the monitor detail view
// onto the enclosing navigation stack.
class StatusPageMonitorsView : public QWidget
{
    Q_OBJECT

public:
    // `api` is not owned; the list model is made now and lives as long as the view.
    StatusPageMonitorsView(const StatusPage& page, StatusPageAPI* api, QWidget* parent = nullptr);

    const StatusPage& page() const { return m_page; }
    StatusPageMonitorsViewModel* viewModel() const { return m_viewModel; }
    ListStatePanel* statePanel() const { return m_panel; }
    MonitorListView* list() const { return m_list; }
    // The rows built so far (those near the viewport and those with an opened panel), in list
    // order.
    QList<MonitorRowView*> rows() const;
    const std::optional<Monitor>& presentedMonitor() const { return m_presentedMonitor; }
    MonitorDetailView* detailView() const { return m_detailView; }

    // Pushes the detail view of `monitor`.
    void showDetails(const Monitor& monitor);
    // The detail view's report: replaces the first monitor with that id.
    void monitorUpdated(const Monitor& updated);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void renderState();
    void syncRows();
    void replaceRow(qsizetype index);
    void renderBusy();
    void renderAlert();
    MonitorRowView* makeRow(const Monitor& monitor, QWidget* parent);

    StatusPage m_page;
    QPointer<StatusPageAPI> m_api;
    StatusPageMonitorsViewModel* m_viewModel;
    ListStatePanel* m_panel;
    MonitorListView* m_list;
    std::optional<Monitor> m_presentedMonitor;
    QPointer<MonitorDetailView> m_detailView;
    QPointer<QMessageBox> m_alert;
};
