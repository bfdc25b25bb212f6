#pragma once

#include "Component.h"
#include "StatusPage.h"
#include "StatusPageComponentsViewModel.h"

#include <QPointer>
#include <QWidget>

#include <optional>

#include "ComponentDetailView.h"
class ComponentListModel;
class ListStatePanel;
class RowListView;
class QModelIndex;
#include <QMessageBox>
#include "StatusPageAPI.h"

// The Components tab of a page: the page's components in sections by group, each row leading to
// the component's detail view, which edits or deletes it and reports back so the tab patches its
// list. It loads each time it is shown, on "Refresh" (its toolbar button, or F5 inside the tab)
// and on "Retry"; a failed load shows the "Error" alert and, behind it and after it, the error
// panel.
class StatusPageComponentsView : public QWidget
{
    Q_OBJECT

public:
    // `api` is not owned and must outlive the tab; the tab's list model is made here and lives
    // as long as the tab does.
    StatusPageComponentsView(const StatusPage& page, StatusPageAPI* api, QWidget* parent = nullptr);

    const StatusPage& page() const { return m_page; }
    StatusPageComponentsViewModel* viewModel() const { return m_viewModel; }

    // The component whose detail view is pushed, while it is.
    const std::optional<Component>& presentedComponent() const { return m_presentedComponent; }
    ComponentDetailView* detailView() const { return m_detailView; }

    // Pushes the detail view of `component` onto the enclosing navigation stack.
    void presentComponent(const Component& component);

    // The detail view's reports. An update replaces the component's row (and is what the pushed
    // screen shows); it never pushes a screen, even when it arrives after the user went back.
    void componentUpdated(const Component& updated);
    void componentDeleted(const Component& deleted);

    // The list of sections and components; its model is a ComponentListModel.
    RowListView* list() const { return m_list; }
    ComponentListModel* listModel() const { return m_listModel; }
    ListStatePanel* statePanel() const { return m_panel; }
    // The open load alert, or null.
    QMessageBox* errorAlert() const { return m_alert; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildList();
    void updateContent();
    void syncErrorAlert(bool show);
    void chooseRow(const QModelIndex& index);
    void onPopped(QWidget* screen);

    StatusPage m_page;
    QPointer<StatusPageAPI> m_api;
    StatusPageComponentsViewModel* m_viewModel;
    ListStatePanel* m_panel;
    ComponentListModel* m_listModel;
    RowListView* m_list;
    QPointer<QMessageBox> m_alert;
    std::optional<Component> m_presentedComponent;
    QPointer<ComponentDetailView> m_detailView;
};
