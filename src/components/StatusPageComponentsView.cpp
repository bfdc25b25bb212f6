#include "StatusPageComponentsView.h"

StatusPageComponentsView::StatusPageComponentsView(const StatusPage& page, ViewModelFactory makeViewModel, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_makeViewModel(std::move(makeViewModel))
{
}

void StatusPageComponentsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_viewModel && m_makeViewModel)
        m_viewModel = m_makeViewModel(this);
}
