#include "StatusPageIncidentsViewModel.h"

StatusPageIncidentsViewModel::StatusPageIncidentsViewModel(const QString& pageId, QObject* parent)
    : QObject(parent)
    , m_pageId(pageId)
{
}
