#pragma once

#include "Incident.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The list of one page's incidents, loaded by the Incidents tab while it is shown.
// It keeps only the page's id. Creating it sends no request and cannot fail; it starts empty.
class StatusPageIncidentsViewModel : public QObject
{
    Q_OBJECT

public:
    explicit StatusPageIncidentsViewModel(const QString& pageId, QObject* parent = nullptr);

    QString pageId() const { return m_pageId; }
    const QList<Incident>& incidents() const { return m_incidents; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }

private:
    QString m_pageId;
    QList<Incident> m_incidents;
    bool m_isLoading = false;
    std::optional<QString> m_error;
};
