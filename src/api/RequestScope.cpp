/*
 * A one-way flag: the first abort emits aborted() once, and destruction aborts.
 */
#include "RequestScope.h"

RequestScope::RequestScope(QObject *parent) : QObject(parent) {}

RequestScope::~RequestScope()
{
    abort();
}

void RequestScope::abort()
{
    if (m_aborted)
        return;
    m_aborted = true;
    Q_EMIT aborted();
}
