#include "StatusPageIncidentsView.h"

StatusPageIncidentsView::StatusPageIncidentsView(const QString& pageID, ViewModelFactory makeViewModel, QWidget* parent)
    : QWidget(parent)
    , m_pageID(pageID)
    , m_makeViewModel(std::move(makeViewModel))
{
}

void StatusPageIncidentsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_viewModel && m_makeViewModel)
        m_viewModel = m_makeViewModel(this);
}
