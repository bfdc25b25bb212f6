#pragma once

#include "StatusPageMonitorsViewModel.h"
#include "StatusPage.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The Monitors tab of a page. It makes its list model with the factory it is given the first time
// it is shown and keeps that one while it lives; a new visit of the tab is a new view with a new
// model. For now the tab shows an empty placeholder.
class StatusPageMonitorsView : public QWidget
{
    Q_OBJECT

public:
    // Makes the list model, owned by `parent`.
    using ViewModelFactory = std::function<StatusPageMonitorsViewModel*(QObject* parent)>;

    StatusPageMonitorsView(const StatusPage& page, ViewModelFactory makeViewModel, QWidget* parent = nullptr);

    const StatusPage& page() const { return m_page; }
    // Null until the view is first shown.
    StatusPageMonitorsViewModel* viewModel() const { return m_viewModel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    StatusPage m_page;
    ViewModelFactory m_makeViewModel;
    QPointer<StatusPageMonitorsViewModel> m_viewModel;
};
