#include "StatusPageMonitorsViewModel.h"

StatusPageMonitorsViewModel::StatusPageMonitorsViewModel(const QString& pageId, QObject* parent)
    : QObject(parent)
    , m_pageId(pageId)
{
}
