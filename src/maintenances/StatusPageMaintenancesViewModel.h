#pragma once

#include "Maintenance.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The list of one page's maintenance windows, loaded by the Maintenances tab while it is shown.
// It keeps only the page's id. Creating it sends no request and cannot fail; it starts empty.
class StatusPageMaintenancesViewModel : public QObject
{
    Q_OBJECT

public:
    explicit StatusPageMaintenancesViewModel(const QString& pageId, QObject* parent = nullptr);

    QString pageId() const { return m_pageId; }
    const QList<Maintenance>& maintenances() const { return m_maintenances; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    bool showErrorAlert() const { return m_showErrorAlert; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

private:
    QString m_pageId;
    QList<Maintenance> m_maintenances;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    bool m_showErrorAlert = false;
    std::optional<QString> m_errorMessage;
};
