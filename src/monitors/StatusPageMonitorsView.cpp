#include "StatusPageMonitorsView.h"

StatusPageMonitorsView::StatusPageMonitorsView(const StatusPage& page, StatusPageAPI* api, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_viewModel(new StatusPageMonitorsViewModel(page.id, api, this))
{
}
