#include "StatusPageComponentsViewModel.h"

StatusPageComponentsViewModel::StatusPageComponentsViewModel(const QString& pageId, QObject* parent)
    : QObject(parent)
    , m_pageId(pageId)
{
}
