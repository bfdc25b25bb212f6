#pragma once

#include "StatusPageIncidentsViewModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The Incidents tab of a page: built with the page's id only. It makes its list model with the
// factory it is given the first time it is shown and keeps that one while it lives; a new visit of
// the tab is a new view with a new model. For now the tab shows an empty placeholder.
class StatusPageIncidentsView : public QWidget
{
    Q_OBJECT

public:
    // Makes the list model, owned by `parent`.
    using ViewModelFactory = std::function<StatusPageIncidentsViewModel*(QObject* parent)>;

    StatusPageIncidentsView(const QString& pageID, ViewModelFactory makeViewModel, QWidget* parent = nullptr);

    QString pageID() const { return m_pageID; }
    // Null until the view is first shown.
    StatusPageIncidentsViewModel* viewModel() const { return m_viewModel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_pageID;
    ViewModelFactory m_makeViewModel;
    QPointer<StatusPageIncidentsViewModel> m_viewModel;
};
