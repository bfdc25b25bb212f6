#pragma once

#include <QObject>

// A set of requests that end together. A screen whose loads must not outlive it (a sheet that
// closes) gives its requests a scope and aborts it: every reply still in flight is aborted, its
// operation fails at once, and any request started in the scope afterwards fails before it is
// sent. Destroying the scope aborts it. Requests join a scope through StatusPageAPI::ScopeGuard.
class RequestScope : public QObject
{
    Q_OBJECT

public:
    explicit RequestScope(QObject *parent = nullptr);
    ~RequestScope() override;

    // Ends every request of the scope; the scope stays ended. A second call does nothing.
    void abort();
    bool isAborted() const { return m_aborted; }

Q_SIGNALS:
    void aborted();

private:
    bool m_aborted = false;
};
