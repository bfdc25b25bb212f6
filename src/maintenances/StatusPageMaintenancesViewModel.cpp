#include "StatusPageMaintenancesViewModel.h"

StatusPageMaintenancesViewModel::StatusPageMaintenancesViewModel(const QString& pageId, QObject* parent)
    : QObject(parent)
    , m_pageId(pageId)
{
}
