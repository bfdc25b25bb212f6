#pragma once

#include "AppStateManager.h"
#include "Incident.h"
#include "Maintenance.h"
#include "StatusPage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the dashboard, its summary and the Overview tab read of the application state, copied at
// one moment. Views decide what to show from a snapshot, so tests can build one by hand.
struct DashboardSnapshot
{
    QList<StatusPage> statusPages;
    QList<Incident> incidents;
    QList<Maintenance> maintenances;
    AppStateManager::OverallStatus overallStatus = AppStateManager::OverallStatus::unknown;
    bool isLoading = false;
    std::optional<QDateTime> lastRefresh;
    // The description of the error that ended the last refresh.
    std::optional<QString> refreshError;
    bool isReachable = true;

    static DashboardSnapshot of(const AppStateManager& state);
};
